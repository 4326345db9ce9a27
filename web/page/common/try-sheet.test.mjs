// A try sheet's arithmetic in node: the blanks of each level on the
// program's own sheets (MODPOW_SHEET, else build/modpow-sheet), each
// figure where the sheet writes it, the judging of what a student writes,
// the hints, the summary and new exercises.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {blanksOf, hint, judge, modFor, newExercise, question, ranges, setSummaryWords, summary, summaryWords,
  trySheet} from './try-sheet.js';

const program = process.env.MODPOW_SHEET ||
  fileURLToPath(new URL('../../../build/modpow-sheet', import.meta.url));

function run(numbers) {
  assert.ok(existsSync(program), `no program at ${program}: build it, or name it in MODPOW_SHEET`);
  return spawnSync(program, [], {input: `${numbers}\n`, encoding: 'utf8'});
}

function sheet(numbers) {
  const done = run(numbers);
  assert.equal(done.status, 0, `${numbers}: ${done.stderr}`);
  return done.stdout.split('\n');
}

// A line of the try sheet with every figure written in.
function written(line) {
  return line.pieces.map((piece) => (typeof piece === 'string' ? piece : piece.value)).join('');
}

// The residue as the sheet's remainders take it, by repeated
// multiplication: no method shared with what it checks.
function residue(number, power, mod) {
  let r = 1n % mod;
  for (let i = 0n; i < power; i++) {
    r = r * number % mod;
  }
  return r;
}

const exercises = ['3 5 7', '7 123 221', '-3 5 -7', '2 3 100', '14 8 7', '5 0 7', '3 8 7', '9 254 -10',
  '-2147483648 255 2147483647'];

describe('a try sheet is the program\'s sheet with blanks', () => {
  for (const numbers of exercises) {
    test(numbers, () => {
      const lines = sheet(numbers);
      const worked = lines.filter((line) => line.includes('Your power in binary is: ') || /\(mod -?\d+\)/.test(line));
      let before = [];
      for (const level of [1, 2, 3, 4]) {
        const made = trySheet(lines, level);
        // Every line as the sheet writes it, each figure in its place.
        const shown = made.lines.filter((line) => line.line !== 'answer').map(written);
        assert.deepEqual(shown, worked.map((line) => line.slice(line.indexOf('Your power in binary is: ') >= 0
          ? line.indexOf('Your power in binary is: ') : 0)), `${numbers}, level ${level}: the lines`);
        assert.deepEqual(made.lines.map((line) => line.line),
          [0, 1, 2, 3, 4, 5, 6, 7, 8, ...worked.slice(9).map((_, i) => 9 + i), 'answer']);
        const blanks = blanksOf(made);
        const keys = blanks.map((b) => `${b.line}:${b.figure}`);
        // Each level leaves blank what the one before did, and more.
        for (const key of before) {
          assert.ok(keys.includes(key), `${numbers}: level ${level} gives ${key} away`);
        }
        before = keys;
        // The answer is always blank, and last: the residue, as the sheet
        // takes its sign.
        const [number, power, mod] = numbers.split(' ').map(BigInt);
        assert.deepEqual(blanks.at(-1), {line: 'answer', figure: 0, value: String(residue(number, power, mod)),
          name: 'the answer', source: null});
        const products = made.lines.filter((line) => typeof line.line === 'number' && line.line >= 9);
        const expect = [];
        if (level >= 4) {
          expect.push(...[0, 1, 2, 3, 4, 5, 6, 7].map((f) => `0:${f}`));
        }
        if (level >= 3) {
          expect.push(...[2, 3, 4, 5, 6, 7, 8].map((k) => `${k}:2`));
        }
        products.forEach((line, i) => {
          const count = line.pieces.filter((p) => typeof p !== 'string').length - 1;
          if (i === 0 && level >= 2) {
            expect.push(...[...Array(count).keys()].map((f) => `9:${f}`));
          } else if (i > 0 && (level >= 2 || i === products.length - 1)) {
            expect.push(`${line.line}:0`);
          }
        });
        expect.push('answer:0');
        assert.deepEqual(keys, expect, `${numbers}, level ${level}: the blanks`);
        // A figure that copies another copies one of the same value.
        for (const line of made.lines) {
          for (const piece of line.pieces.filter((p) => typeof p !== 'string' && p.source)) {
            const from = made.lines.find((l) => l.line === piece.source.line).pieces
              .find((p) => typeof p !== 'string' && p.figure === piece.source.figure);
            assert.equal(from.value, piece.value, `${numbers}: line ${line.line}, figure ${piece.figure}`);
          }
        }
      }
    });
  }

  test('a sheet that cannot be worked has no try sheet', () => {
    const done = run('3 5 0');
    assert.equal(trySheet(done.stdout.split('\n'), 1), null);
  });
});

describe('what the student writes', () => {
  test('judged against the sheet\'s figure', () => {
    const cases = [
      ['5', '5', 7n, 'right', ''],
      [' 5 ', '5', 7n, 'right', ''],
      ['\u22125', '-5', 7n, 'right', ''],
      ['4', '5', 7n, 'wrong', ''],
      ['12', '5', 7n, 'wrong', ''], // congruent, but not a remainder
      ['2', '-5', 7n, 'right', 'the sheet writes -5'], // the other sign
      ['-2', '5', 7n, 'right', 'the sheet writes 5'],
      ['-9', '1', -10n, 'right', 'the sheet writes 1'],
      ['7', '0', 7n, 'wrong', ''],
      ['0', '1', null, 'wrong', ''], // a binary digit
      ['-1', '1', null, 'wrong', ''],
      ['', '5', 7n, 'invalid', 'Write a whole number'],
      ['3.5', '5', 7n, 'invalid', '\u201c3.5\u201d is not a whole number'],
      ['--3', '5', 7n, 'invalid', '\u201c--3\u201d is not a whole number'],
      ['5a', '5', 7n, 'invalid', '\u201c5a\u201d is not a whole number'],
      ['1e3', '5', 7n, 'invalid', '\u201c1e3\u201d is not a whole number'],
    ];
    for (const [typed, expected, mod, result, note] of cases) {
      const got = judge(expected, typed, mod);
      assert.equal(got.result, result, `${JSON.stringify(typed)} for ${expected} modulo ${mod}`);
      assert.ok(got.note.includes(note), `${JSON.stringify(typed)}: "${got.note}"`);
    }
  });

  test('a hint gives the working of its figure and never the figure', () => {
    for (const numbers of exercises) {
      const made = trySheet(sheet(numbers), 4);
      for (const blank of blanksOf(made)) {
        const said = hint(made, blank);
        assert.ok(said.length > 0, `${numbers}: no hint for ${blank.name}`);
        if (blank.line !== 0 && !(blank.line === 9 && made.numbers.power === 0n)) {
          // The figure is never the hint's last word: a remainder is left
          // as "?" (a square below the mod is, of course, its own).
          assert.ok(!said.includes(`+ ${blank.value}`) && !said.replace(/\.$/, '').endsWith(`= ${blank.value}`),
            `${numbers}: the hint for ${blank.name} gives ${blank.value}: ${said}`);
        }
        if (typeof blank.line === 'number' && blank.line >= 2 && blank.line <= 8) {
          // A row: the square, and its quotient, with the remainder to find.
          const found = /^(\(?-?\d+\)?)\^2 = (-?\d+) = (-?\d+) × (\(?-?\d+\)?) \+ \?$/.exec(said);
          assert.ok(found, `${numbers}: ${said}`);
          const num = (s) => BigInt(s.replace(/[()]/g, ''));
          assert.equal(num(found[1]) ** 2n, num(found[2]));
          assert.equal(num(found[2]) - num(found[3]) * num(found[4]), BigInt(blank.value), `${numbers}: ${said}`);
        }
      }
      assert.equal(modFor(made, {line: 0}), null);
      assert.equal(modFor(made, {line: 3}), made.numbers.mod);
    }
  });

  test('the summary counts the figures right at the first try and names the others', () => {
    const made = trySheet(sheet('3 5 7'), 3);
    const blanks = blanksOf(made);
    const results = blanks.map((b, i) => (i === 1 ? ['wrong', 'right'] : i === 3 ? ['wrong', 'shown'] : ['right']));
    const said = summary(blanks, results);
    assert.deepEqual(said, {right: blanks.length - 2, total: blanks.length, slips: [blanks[1].name, blanks[3].name]});
    assert.deepEqual(said.slips, ['row 3, the remainder', 'row 5, the remainder']);
    assert.deepEqual(blanksOf(trySheet(sheet('3 5 7'), 2)).map((b) => b.name),
      ['the first product line, the first figure', 'the first product line, factor 2',
        'the second product line, the first figure', 'the answer']);
  });
});

describe('what the page says of a try sheet', () => {
  test('each blank asks for its figure by what it is worked from', () => {
    const made = trySheet(sheet('3 5 7'), 4);
    const asked = blanksOf(made).map((blank) => question(made, blank));
    assert.deepEqual(asked, [
      ...[128, 64, 32, 16, 8, 4, 2, 1].map((stands, i) => `the binary line, digit ${i + 1} of 8, which stands for ${stands}`),
      // Rows 1 to 8 are 3, 2, 4, 2, 4, 2, 4, 2: each asks for the square of the one before.
      ...[[2, 3], [3, 2], [4, 4], [5, 2], [6, 4], [7, 2], [8, 4]].map(([row, before]) =>
        `row ${row}, the remainder of ${before} squared modulo 7`),
      'the first product line, factor 1 of 2: the first picked row\u2019s figure',
      'the first product line, factor 2 of 2: the second picked row\u2019s figure',
      'the second product line, the first figure: 3 times 4 modulo 7',
      'the answer: 3 to the power 5 modulo 7',
    ]);
    const negative = trySheet(sheet('-3 5 -7'), 3);
    assert.deepEqual(blanksOf(negative).slice(0, 2).map((blank) => question(negative, blank)),
      ['row 2, the remainder of -3 squared modulo -7', 'row 3, the remainder of 2 squared modulo -7']);
    assert.equal(question(negative, blanksOf(negative).at(-1)), 'the answer: -3 to the power 5 modulo -7');
  });

  test('the summary, of a sheet and of a set, in words to copy to a teacher', () => {
    const numbers = {number: 7n, power: 123n, mod: 221n};
    const cases = [
      [{right: 9, total: 9, slips: []}, '7 to the power 123 modulo 221, level 2: all 9 figures right at the first try.'],
      [{right: 1, total: 1, slips: []}, '7 to the power 123 modulo 221, level 2: the one figure right at the first try.'],
      [{right: 7, total: 9, slips: ['row 4, the remainder', 'the answer']},
        '7 to the power 123 modulo 221, level 2: 7 of 9 figures right at the first try. ' +
        'Slips: row 4, the remainder; the answer.'],
      [{right: 0, total: 2, slips: ['the sixth product line, the first figure', 'the answer']},
        '7 to the power 123 modulo 221, level 2: 0 of 2 figures right at the first try. ' +
        'Slips: the sixth product line, the first figure; the answer.'],
    ];
    for (const [done, words] of cases) {
      assert.equal(summaryWords(numbers, 2, done), words);
    }
    assert.equal(setSummaryWords([
      {words: '3 to the power 5 modulo 7', done: {right: 4, total: 4, slips: []}},
      {words: '7 to the power 123 modulo 221', done: {right: 3, total: 5, slips: ['row 2, the remainder', 'the answer']}},
      {words: '2 10 0', done: null},
    ], 3), 'The set, 3 exercises at level 3: 7 of 9 figures right at the first try. ' +
      'Exercise 2 (7 to the power 123 modulo 221): row 2, the remainder, the answer. ' +
      'Exercise 3 (2 10 0) could not be worked.');
  });
});

test('a new exercise is one a student can work by hand, and the program works it', () => {
  let seed = 1;
  const random = () => {
    seed = (seed * 16807) % 2147483647;
    return (seed - 1) / 2147483646;
  };
  for (let i = 0; i < 200; i++) {
    const {number, power, mod} = newExercise(random);
    for (const [name, value] of Object.entries({number, power, mod})) {
      assert.ok(value >= ranges[name][0] && value <= ranges[name][1], `${name} ${value}`);
    }
    assert.notEqual(power & (power - 1), 0, `power ${power} has one 1 digit`);
  }
  const {number, power, mod} = newExercise(() => 0.5);
  assert.ok(trySheet(sheet(`${number} ${power} ${mod}`), 4));
});
