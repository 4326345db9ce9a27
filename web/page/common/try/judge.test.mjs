// What a try sheet says and judges, in node: what the student writes
// judged against the sheet's figure, the hints' working (exact, to the
// figure, without it), the summaries, what each blank asks, and new
// exercises, on the program's own sheets.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {exercisesFrom, run, sheetOf} from '../native-sheets.mjs';
import {newExercise, poorIn, ranges} from './exercises.js';
import {hint, worked} from './hints.js';
import {judge, judgeBlank, modFor, summary} from './judge.js';
import {nextLevelOf, trySheet} from './model.js';
import {outcomeOf, outcomes} from './outcome.js';
import {summaryOfTried, triedOf, triedWords} from './tried.js';
import {figureName, question, setSummaryWords, summaryWords} from './words.js';

const num = (text) => BigInt(text.replace(/[()]/g, ''));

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
      const got = judge({expected, typed, mod});
      assert.equal(got.result, result, `${JSON.stringify(typed)} for ${expected} modulo ${mod}`);
      assert.ok(got.note.includes(note), `${JSON.stringify(typed)}: "${got.note}"`);
    }
  });

  // Row 1 is the number as typed, unreduced: where a blank is its figure,
  // any remainder of it is right whatever its sign, and the note says so.
  test('row 1\'s figure judged by its remainder, of either sign', () => {
    const cases = [
      ['-10 1 7', '4', 'right'], ['-10 1 7', '-3', 'right'], ['-10 1 7', '-10', 'right'], ['-10 1 7', '3', 'wrong'],
      ['10 1 7', '3', 'right'], ['10 1 7', '-4', 'right'], ['10 1 7', '10', 'right'], ['10 1 7', '17', 'wrong'],
      ['10 5 7', '3', 'right'], ['10 5 7', '-4', 'right'],
    ];
    for (const [numbers, typed, result] of cases) {
      const model = trySheet(sheetOf(numbers), 2);
      const [first] = model.blanks;
      const got = judgeBlank(model, first, typed);
      assert.equal(got.result, result, `${numbers}: ${typed} for ${first.value}`);
      if (result === 'right' && typed !== first.value) {
        assert.match(got.note, /^Right: row 1 is the number as typed, -?10, which the sheet writes here unreduced; /,
          `${numbers}: ${typed}`);
      }
    }
    // A figure that is no row 1's keeps its own rule: 4 for 3^2 (mod 7)'s
    // remainder 2 is wrong, and so is its other sign's rule for a copy.
    const other = trySheet(sheetOf('3 5 7'), 3);
    assert.equal(judgeBlank(other, other.blanks[0], '9').result, 'wrong');
    assert.equal(judgeBlank(other, other.blanks[0], '-5').result, 'right');
  });

  test('a hint works its figure exactly, to the figure, and never gives it', () => {
    for (const numbers of exercisesFrom(11, 40)) {
      const model = trySheet(sheetOf(numbers), 4);
      for (const blank of model.blanks) {
        const said = hint(model, blank);
        const where = `${numbers}: the hint for ${figureName(blank)}: ${said}`;
        assert.ok(said.length > 0, where);
        const {kind, place} = blank.line;
        if (kind !== 'binary' && !(kind === 'product' && place === 0 && model.numbers.power === 0n)) {
          // The figure is never the hint's last word: a remainder is left
          // as "?" (a square below the mod is, of course, its own).
          assert.ok(!said.includes(`+ ${blank.value}`) && !said.replace(/\.$/, '').endsWith(`= ${blank.value}`), where);
        }
        // A row, or a product line worked from the one before: the
        // product and its quotient, with the remainder to find, in exact
        // arithmetic however large.
        const square = /^(\(?-?\d+\)?)\^2 = (-?\d+) = (-?\d+) × (\(?-?\d+\)?) \+ \?$/.exec(said);
        const product = /^(?:(-?\d+) × (\(?-?\d+\)?) = )?(-?\d+) = (-?\d+) × (\(?-?\d+\)?) \+ \?$/.exec(said);
        if (kind === 'row') {
          assert.ok(square, where);
          assert.equal(num(square[1]) ** 2n, num(square[2]), where);
          assert.equal(num(square[2]) - num(square[3]) * num(square[4]), BigInt(blank.value), where);
          assert.equal(worked(model, blank), said.replace(/\?$/, `${blank.value}.`));
        } else if (kind === 'product' && place > 0) {
          assert.ok(product, where);
          if (product[1] !== undefined) {
            assert.equal(num(product[1]) * num(product[2]), num(product[3]), where);
          }
          assert.equal(num(product[3]) - num(product[4]) * num(product[5]), BigInt(blank.value), where);
        } else {
          assert.ok(worked(model, blank).startsWith(`the figure is ${blank.value}. `), where);
        }
      }
      const binary = model.blanks.find((blank) => blank.line.kind === 'binary');
      assert.equal(modFor(model, binary), null);
      assert.equal(modFor(model, model.blanks.at(-1)), model.numbers.mod);
    }
  });

  test('the summary counts the figures right at the first try and names the others', () => {
    const model = trySheet(sheetOf('3 5 7'), 3);
    const blanks = model.blanks;
    const outcomes = blanks.map((b, i) => (i === 1 ? ['wrong', 'right'] : i === 3 ? ['wrong', 'wrong', 'shown']
      : ['right']));
    assert.deepEqual(summary(blanks, outcomes), {right: blanks.length - 2, second: 1, shown: 1, total: blanks.length,
      slips: ['row 3, the remainder', 'row 5, the remainder']});
    assert.deepEqual(trySheet(sheetOf('3 5 7'), 2).blanks.map(figureName),
      ['the first product line, the first figure', 'the first product line, factor 2',
        'the second product line, the first figure', 'the answer']);
  });
});

describe('what the page says of a try sheet', () => {
  test('each blank asks for its figure by what it is worked from', () => {
    const model = trySheet(sheetOf('3 5 7'), 4);
    assert.deepEqual(model.blanks.map((blank) => question(model, blank)), [
      ...[128, 64, 32, 16, 8, 4, 2, 1].map((stands, i) => `the binary line, digit ${i + 1} of 8, which stands for ${stands}`),
      // Rows 1 to 8 are 3, 2, 4, 2, 4, 2, 4, 2: each asks for the square of the one before.
      ...[[2, 3], [3, 2], [4, 4], [5, 2], [6, 4], [7, 2], [8, 4]].map(([row, before]) =>
        `row ${row}, the remainder of ${before} squared modulo 7`),
      'the first product line, factor 1 of 2: the first picked row\u2019s figure',
      'the first product line, factor 2 of 2: the second picked row\u2019s figure',
      'the second product line, the first figure: 3 times 4 modulo 7',
      'the answer: 3 to the power 5 modulo 7',
    ]);
    const negative = trySheet(sheetOf('-3 5 -7'), 3);
    assert.deepEqual(negative.blanks.slice(0, 2).map((blank) => question(negative, blank)),
      ['row 2, the remainder of -3 squared modulo -7', 'row 3, the remainder of 2 squared modulo -7']);
    assert.equal(question(negative, negative.blanks.at(-1)), 'the answer: (-3) to the power 5 modulo -7');
    // Power 0 picks no row: its chain starts from 1 by definition.
    const none = trySheet(sheetOf('5 0 7'), 2);
    assert.deepEqual(none.blanks.map((blank) => question(none, blank)),
      ['the first product line, the chain\u2019s first figure: 1, as the power is 0',
        'the answer: 5 to the power 0 modulo 7']);
  });

  test('the next level is the next that leaves other blanks on the sheet', () => {
    const cases = [['3 5 7', [2, 3, 4, null]], ['14 8 7', [3, 3, 4, null]], ['5 0 7', [2, 3, 4, null]]];
    for (const [numbers, next] of cases) {
      const sheet = sheetOf(numbers);
      assert.deepEqual([1, 2, 3, 4].map((level) => nextLevelOf(sheet, level)), next, numbers);
    }
  });

  test('the summary, of a sheet and of a set, in words to copy to a teacher', () => {
    const numbers = {number: 7n, power: 123n, mod: 221n};
    const cases = [
      [{right: 9, second: 0, shown: 0, total: 9, slips: []},
        '7 to the power 123 modulo 221, level 2: all 9 figures right at the first try.'],
      [{right: 2, second: 0, shown: 0, total: 2, slips: []},
        '7 to the power 123 modulo 221, level 2: both figures right at the first try.'],
      [{right: 1, second: 0, shown: 0, total: 1, slips: []},
        '7 to the power 123 modulo 221, level 2: the one figure right at the first try.'],
      [{right: 7, second: 2, shown: 0, total: 9, slips: ['row 4, the remainder', 'the answer']},
        '7 to the power 123 modulo 221, level 2: 7 of 9 figures right at the first try, 2 at the second. ' +
        'Slips: row 4, the remainder; the answer.'],
      [{right: 0, second: 1, shown: 1, total: 2, slips: ['the sixth product line, the first figure', 'the answer']},
        '7 to the power 123 modulo 221, level 2: 0 of 2 figures right at the first try, 1 at the second, 1 shown. ' +
        'Slips: the sixth product line, the first figure; the answer.'],
      [{right: 3, second: 0, shown: 1, total: 4, slips: ['the answer']},
        '7 to the power 123 modulo 221, level 2: 3 of 4 figures right at the first try, 1 shown. ' +
        'Slips: the answer.'],
    ];
    for (const [done, words] of cases) {
      assert.equal(summaryWords(numbers, 2, done), words);
    }
    assert.equal(summaryWords({number: -3n, power: 4n, mod: 7n}, 1, {right: 2, second: 0, shown: 0, total: 2, slips: []}),
      '(-3) to the power 4 modulo 7, level 1: both figures right at the first try.');
    assert.equal(setSummaryWords([
      {words: '3 to the power 5 modulo 7', done: {right: 4, second: 0, shown: 0, total: 4, slips: []}},
      {words: '7 to the power 123 modulo 221', done: {right: 3, second: 1, shown: 1, total: 5,
        slips: ['row 2, the remainder', 'the answer']}},
      {words: '2 10 0', done: null},
    ], 3), 'The set, 3 exercises at level 3: 7 of 9 figures right at the first try, 1 at the second, 1 shown. ' +
      'Exercise 2 (7 to the power 123 modulo 221): row 2, the remainder, the answer. ' +
      'Exercise 3 (2 10 0) could not be worked.');
  });
});

test('a new exercise is worth working by hand, never the one just worked, and the program works it', () => {
  // The ranges a student works by hand, written out: a mod of 1 or 2, or
  // a power of 0 or 1, makes a sheet with nothing to work.
  assert.deepEqual(ranges, {number: [2, 30], power: [2, 63], mod: [3, 40]});
  let seed = 1;
  const random = () => {
    seed = (seed * 16807) % 2147483647;
    return (seed - 1) / 2147483646;
  };
  let previous = null;
  for (let i = 0; i < 300; i++) {
    const made = newExercise(random, previous);
    const {number, power, mod} = made;
    const where = `${number} ${power} ${mod}`;
    for (const [name, value] of Object.entries(made)) {
      assert.ok(value >= ranges[name][0] && value <= ranges[name][1], `${where}: ${name}`);
    }
    assert.notDeepEqual(made, previous, `${where} again`);
    // The program's own sheet, read by the test: rows 2 to 8 not all one
    // figure, the number's remainder and every picked row not 0 or ±1.
    const lines = run(`${number} ${power} ${mod}`).lines;
    const rows = lines.flatMap((line) => /= (-?\d+)$/.exec(line)?.slice(1) ?? []).map(Number);
    const reduced = [number % mod, ...rows.slice(1, 8)];
    const trivial = (r) => [0, 1, mod - 1].includes(r);
    assert.ok(!trivial(reduced[0]), `${where}: the number leaves ${reduced[0]}`);
    assert.ok(new Set(reduced.slice(1)).size > 1, `${where}: rows 2 to 8 all ${reduced[1]}`);
    const picked = reduced.filter((_, k) => (power >> k) & 1);
    assert.ok(picked.length >= 2 && !picked.some(trivial), `${where}: the picked rows ${picked}`);
    assert.ok(trySheet(sheetOf(where), 4), where);
    previous = made;
  }
  // What is refused, and why, on exercises written out.
  const poor = [
    [{number: 17, power: 43, mod: 4}, 'the number leaves 1'],
    [{number: 24, power: 21, mod: 24}, 'the number leaves 0'],
    [{number: 13, power: 5, mod: 14}, 'the number leaves -1'],
    [{number: 2, power: 16, mod: 7}, 'its power has one 1 digit'],
    [{number: 14, power: 19, mod: 28}, 'rows 2 to 8 are all 0'],
    [{number: 4, power: 3, mod: 12}, 'rows 2 to 8 are all 4'],
    [{number: 3, power: 5, mod: 10}, 'row 3, which the power picks, is 1'],
    [{number: 3, power: 5, mod: 7}, null],
  ];
  for (const [exercise, why] of poor) {
    assert.equal(poorIn(exercise), why, JSON.stringify(exercise));
  }
});

describe('what became of each blank', () => {
  test('a blank\'s tries as its outcome, one vocabulary', () => {
    const cases = [
      [['right'], 'first'],
      [['wrong', 'right'], 'second'],
      [['wrong', 'wrong', 'shown'], 'shown'],
      [['wrong'], 'unwritten'],
      [[], 'unwritten'],
    ];
    for (const [tries, outcome] of cases) {
      assert.equal(outcomeOf(tries), outcome, JSON.stringify(tries));
    }
    // A class code keeps an outcome by its place: codes handed in read the same.
    assert.deepEqual(outcomes, ['first', 'second', 'shown', 'unwritten']);
  });

  test('a sheet tried, as plain data: each blank by its place, its outcome and the figures typed', () => {
    const model = trySheet(sheetOf('7 123 221'), 2);
    const tries = model.blanks.map((_, i) => (i === 0 ? ['wrong', 'right'] : i === 2 ? ['wrong', 'wrong', 'shown']
      : ['right']));
    const typed = model.blanks.map((blank, i) => (i === 0 ? ['5', blank.value] : i === 2 ? ['1', '2'] : [blank.value]));
    const tried = triedOf(model, tries, typed);
    assert.deepEqual(tried.numbers, {number: '7', power: '123', mod: '221'});
    assert.equal(tried.level, 2);
    assert.deepEqual(tried.blanks.map((blank) => blank.outcome),
      model.blanks.map((_, i) => (i === 0 ? 'second' : i === 2 ? 'shown' : 'first')));
    assert.deepEqual(tried.blanks.map((blank) => blank.key),
      model.blanks.map((blank) => blank.line.id + '.' + blank.piece.figure));
    assert.deepEqual(tried.blanks.map((blank) => blank.typed), typed);
    assert.equal(new Set(tried.blanks.map((blank) => blank.key)).size, model.blanks.length);
    // Its summary is the try sheet's own, in the same words.
    assert.deepEqual(summaryOfTried(tried), summary(model.blanks, tries));
    assert.equal(triedWords(tried), summaryWords(model.numbers, 2, summary(model.blanks, tries)));
    assert.deepEqual(JSON.parse(JSON.stringify(tried)), tried, 'plain data, as a store keeps it');
  });

  test('a negative exercise tried reads back its own numbers', () => {
    const model = trySheet(sheetOf('-3 5 7'), 1);
    const tried = triedOf(model, model.blanks.map(() => ['right']), model.blanks.map((b) => [b.value]));
    assert.deepEqual(tried.numbers, {number: '-3', power: '5', mod: '7'});
    assert.match(triedWords(tried), /^\(-3\) to the power 5 modulo 7, level 1: /);
  });
});
