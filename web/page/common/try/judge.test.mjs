// What a try sheet says and judges, in node: what the student writes
// judged against the sheet's figure, the hints' working (exact, to the
// figure, without it), the summaries, what each blank asks, and new
// exercises, on the program's own sheets.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {exercisesFrom, sheetOf} from '../native-sheets.mjs';
import {newExercise, ranges} from './exercises.js';
import {hint, worked} from './hints.js';
import {judge, modFor, summary} from './judge.js';
import {trySheet} from './model.js';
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
      const got = judge(expected, typed, mod);
      assert.equal(got.result, result, `${JSON.stringify(typed)} for ${expected} modulo ${mod}`);
      assert.ok(got.note.includes(note), `${JSON.stringify(typed)}: "${got.note}"`);
    }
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
    const outcomes = blanks.map((b, i) => (i === 1 ? ['wrong', 'right'] : i === 3 ? ['wrong', 'shown'] : ['right']));
    assert.deepEqual(summary(blanks, outcomes), {right: blanks.length - 2, total: blanks.length,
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
    assert.equal(question(negative, negative.blanks.at(-1)), 'the answer: -3 to the power 5 modulo -7');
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
  // The ranges a student works by hand, written out: a mod of 1 or 2, or
  // a power of 0 or 1, makes a sheet with nothing to work.
  assert.deepEqual(ranges, {number: [2, 30], power: [2, 63], mod: [3, 40]});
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
  for (const end of [0.5, 0.999999]) {
    const {number, power, mod} = newExercise(() => end);
    assert.ok(trySheet(sheetOf(`${number} ${power} ${mod}`), 4));
  }
});
