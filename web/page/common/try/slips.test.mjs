// A wrong figure told by its slip, in node, on the program's own sheets:
// each slip on its worked example, with a near case that must not be
// taken for it; and, over random exercises of New exercise's rules and
// every blank, no slip found in a right figure, and no message that gives
// the figure away.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {exercisesFrom, seeded, sheetOf} from '../native-sheets.mjs';
import {newExercise} from './exercises.js';
import {hint} from './hints.js';
import {trySheet} from './model.js';
import {slipNames, slipOf} from './slips.js';

const models = new Map();
// The try sheet of the numbers at level 4: every figure a blank.
function modelOf(numbers) {
  if (!models.has(numbers)) {
    models.set(numbers, trySheet(sheetOf(numbers), 4));
  }
  return models.get(numbers);
}

// A blank by its line's id and its place on the line ("3:2": row 3's
// remainder; "9:0": the first product line's first factor).
function blankAt(model, at) {
  const [line, place] = at.split(':');
  const blank = model.blanks.find((each) => each.line.id === line && each.piece.figure === Number(place));
  assert.ok(blank, `no blank at ${at}`);
  return blank;
}

// The binary line's first tries, digit by digit, as firsts by blank.
function firstsOf(model, digits) {
  const firsts = model.blanks.map(() => null);
  [...digits].forEach((digit, i) => {
    firsts[blankAt(model, `0:${i}`).index] = digit;
  });
  return firsts;
}

// The whole numbers a message writes: none may be the figure, but those
// it names as what they are (a row's number, a digit's worth, a power's
// exponent, the figure typed) and those of the blank's own working.
function givenAway(message, figure, typed, model, blank) {
  const named = new Set([typed, ...(hint(model, blank).match(/-?\d+/g) ?? [])]);
  const rest = message.replace(/row \d+|digit for \d+|stands for \d+|\(?-?\d+\)?\^-?\d+|the power 0|below \d+|away \d+/g,
    '');
  return (rest.match(/-?\d+/g) ?? []).some((each) => each === figure && !named.has(each));
}

describe('a wrong figure told by its slip', () => {
  // numbers, blank, typed, the slip, the binary line's first tries before
  const cases = [
    ['7 123 221', '3:2', '2401', 'square-not-reduced'],
    ['7 123 221', '4:2', '11', 'times-number'],
    ['7 123 221', '4:2', '49', 'number-squared-again'],
    ['7 123 221', '4:2', '5764801', 'reduced-at-end'],
    ['-3 5 7', '2:2', '-2', 'negative-square'],
    ['-3 5 7', '2:2', '-9', 'negative-square'],
    ['5 13 23', '9:0', '3', 'digits-from-left'],
    ['5 13 23', '9:2', '8', 'row-number'],
    ['7 123 221', '9:2', '35', 'next-row'],
    ['5 13 23', '11:0', '320', 'product-not-reduced'],
    ['5 13 23', '11:0', '13', 'power-for-figure'],
    ['-3 5 7', '10:0', '-2', 'sign-turned'],
    ['2 3 100', 'answer:0', '2', 'one-of-last-line'],
    ['3 5 7', 'answer:0', '243', 'power-itself'],
    ['3 0 7', '9:0', '3', 'power-zero'],
    ['3 0 7', 'answer:0', '0', 'power-zero'],
    ['7 123 221', '3:2', '412', 'not-fully-reduced'],
    ['5 13 23', '0:2', '1', 'binary-reversed', '10'],
    ['200 1 7', '0:1', '0', 'binary-reversed', '0', '200'],
    ['5 13 23', '0:6', '1', 'binary-next-power', '000011'],
  ];

  test('each slip on its worked example: named, its message the working with its gap and not the figure', () => {
    for (const [numbers, at, typed, slip, before = '', power = null] of cases) {
      // A power of the binary line's own (the number and mod aside).
      const [n, , m] = numbers.split(' ');
      const model = modelOf(power === null ? numbers : `${n} ${power} ${m}`);
      const blank = blankAt(model, at);
      const found = slipOf(model, blank, typed, firstsOf(model, before));
      const what = `${numbers}${power ? ` (power ${power})` : ''} at ${at}, ${typed} for ${blank.value}`;
      assert.equal(found?.slip, slip, what);
      assert.ok(found.message.endsWith(hint(model, blank)), `${what}: no working in "${found.message}"`);
      if (blank.line.kind !== 'binary') {
        assert.ok(!givenAway(found.message, blank.value, typed, model, blank), `${what}: "${found.message}" gives ` +
          `${blank.value}`);
      }
      assert.ok(slipNames[slip], slip);
    }
  });

  test('where two of the picked rows\' slips fit, one message: the digit, and the row it picks', () => {
    // 5 13 23, factor 3 (row 4, 16): 4 is row 3's figure and row 4's
    // number; 7 123 221, factor 4 (row 5, 35): 16 is row 4's figure and
    // the power row 5 stands for.
    for (const [numbers, at, typed, words] of [['5 13 23', '9:2', '4', 'The digit for 8 picks row 4'],
      ['7 123 221', '9:3', '16', 'The digit for 16 picks row 5']]) {
      const model = modelOf(numbers);
      const found = slipOf(model, blankAt(model, at), typed);
      assert.ok(found?.message.startsWith(words + ': copy that row\u2019s figure. '), `${numbers} at ${at}: ` +
        `"${found?.message}"`);
    }
  });

  test('the near cases: a square already below the mod, the other sign of a negative remainder, digits that ' +
    'read the same both ways, a power too large to write whole, a one-figure last line', () => {
    // numbers, blank, typed, the slip it is not
    const near = [
      ['11 62 23', '8:2', '16', 'square-not-reduced'], // 4^2 = 16 is below 23: the square itself is right
      ['-3 5 7', '10:0', '2', 'sign-turned'], // -12's remainder from 0 up: right, with its note
      ['129 129 1000', '9:0', '129', 'digits-from-left'], // 10000001: from the left, the same rows
      ['3 25 7', 'answer:0', '847288609443', 'power-itself'], // 3^25: past what a student writes out
      ['3 5 7', 'answer:0', '4', 'one-of-last-line'], // the last line holds one figure, 5
      ['7 123 221', '3:2', '192', 'not-fully-reduced'], // off by one: the hint alone
    ];
    for (const [numbers, at, typed, not] of near) {
      const model = modelOf(numbers);
      const found = slipOf(model, blankAt(model, at), typed);
      assert.notEqual(found?.slip, not, `${numbers} at ${at}: ${typed}`);
      if (not !== 'power-itself') {
        assert.equal(found, null, `${numbers} at ${at}: ${typed}`);
      }
    }
  });

  test('random exercises, every blank: the right figure, and the other sign of a remainder, are no slip; no ' +
    'message gives the figure away', () => {
    const random = seeded(20270103);
    let told = 0;
    // New exercise's, and every kind the program works: negative numbers
    // and mods, power 0 and 255, mod 1, the ends of its range.
    const exercises = [...Array.from({length: 300}, () => newExercise(random)),
      ...exercisesFrom(7, 100).map((each) => {
        const [number, power, mod] = each.split(' ');
        return {number, power, mod};
      })];
    for (const {number, power, mod} of exercises) {
      const model = modelOf(`${number} ${power} ${mod}`);
      const firsts = model.blanks.map((each) => each.value);
      for (const blank of model.blanks) {
        const e = BigInt(blank.value);
        const m = BigInt(mod);
        assert.equal(slipOf(model, blank, blank.value, firsts), null, `${number} ${power} ${mod} at ${blank.line.id}`);
        // (Row 1's figure, the number as typed, may be no remainder yet.)
        const size = m < 0n ? -m : m;
        if (blank.line.kind !== 'binary' && e !== 0n && e < size && -e < size) {
          assert.equal(slipOf(model, blank, String(e > 0n ? e - size : e + size), firsts), null, 'the other sign');
        }
        if (blank.line.kind === 'binary') {
          continue;
        }
        // Wrong figures of every kind the slips look for, and others.
        const base = blank.line.kind === 'row' ? BigInt(model.lines[blank.line.place - 1].pieces[4].value) : 1n;
        for (const wrong of [e + 1n, e + m, base * base, e * e, -e, BigInt(number) ** 2n, 0n, BigInt(number)]) {
          if (wrong === e) {
            continue;
          }
          const found = slipOf(model, blank, String(wrong), firsts);
          told += found ? 1 : 0;
          assert.ok(!found || !givenAway(found.message, blank.value, String(wrong), model, blank),
            `${number} ${power} ${mod} at ${blank.line.id}, ${wrong}: "${found?.message}" gives ${blank.value}`);
        }
      }
    }
    assert.ok(told > 100, `only ${told} slips told over the random sheets`);
  });
});
