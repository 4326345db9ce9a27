// A practice sheet as the student meets it, in node, on the program's own
// sheets: its blanks and the rest of the sheet, the working of each line
// shown worked, the plan in words; and the question it asks at its end.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {sheetOf} from '../native-sheets.mjs';
import {trySheet} from '../try/model.js';
import {skills} from '../try/skills.js';
import {practiceSheet} from './plan.js';
import {questionOf} from './questions.js';

const keyOf = (blank) => `${blank.line.id}.${blank.piece.figure}`;
const all = (p) => ({estimates: Object.fromEntries(skills.map((skill) => [skill, p])), seen: {}});

describe('a practice sheet', () => {
  test('its blanks, the working of each line shown worked, and its plan, for given estimates', () => {
    const cases = [
      ['7 123 221', {estimates: {}, seen: {}}, ['answer.0'], [],
        'Blank today: the answer; given: the products, the rows picked, the squares, the binary line.'],
      ['7 123 221', {estimates: {answer: 0.6, multiply: 0.3}, seen: {}}, ['14.0', 'answer.0'],
        ['10: 7 × 49 = 343 = 1 × 221 + 122.', '11: 122 × 16 = 1952 = 8 × 221 + 184.',
          '12: 184 × 35 = 6440 = 29 × 221 + 31.', '13: 31 × 120 = 3720 = 16 × 221 + 184.'],
        'Blank today: the answer, 1 of the 5 products; worked: the other products; given: the rows picked, ' +
        'the squares, the binary line.'],
      // the squares at their probe, the binary line started below a half
      ['11 62 23', {estimates: {answer: 0.99, multiply: 0.99, pick: 0.99, square: 0.3, binary: 0.6}, seen: {}},
        ['0.4', '0.5', '0.6', '0.7', '6.2', '9.0', '9.1', '9.2', '9.3', '9.4', '10.0', '11.0', '12.0', 'answer.0'],
        ['0: Read from the right, the digits stand for 1, 2, 4, 8 and so on. 62 = 32 + 16 + 8 + 4 + 2.',
          '2: 11^2 = 121 = 5 × 23 + 6.', '3: 6^2 = 36 = 1 × 23 + 13.', '4: 13^2 = 169 = 7 × 23 + 8.',
          '5: 8^2 = 64 = 2 × 23 + 18.', '7: 2^2 = 4 = 0 × 23 + 4.', '8: 4^2 = 16 = 0 × 23 + 16.'],
        'Blank today: the answer, the products, the rows picked, 1 of the 7 squares, 4 of the 8 binary digits; ' +
        'worked: the other squares, the other binary digits.'],
      // power 0: the chain's one figure is a step of the answer too, and
      // the probe, where taking the number or 0 for it would show
      ['3 0 7', {estimates: {}, seen: {}}, ['9.0'], ['answer: The answer is 1: the chain ends on its last line: its one figure is the answer.'],
        'Blank today: 1 of the 2 figures of the answer; worked: the other figures of the answer; given: the ' +
        'squares, the binary line.'],
      // no product line to multiply along
      ['14 8 7', all(0.99), trySheet(sheetOf('14 8 7'), 4).blanks.map(keyOf), [],
        'Blank today: the answer, the squares, the binary line.'],
    ];
    for (const [numbers, progress, blanks, working, plan] of cases) {
      const made = /** @type {NonNullable<ReturnType<typeof practiceSheet>>} */ (practiceSheet(sheetOf(numbers), progress));
      assert.deepEqual(made.model.blanks.map(keyOf), blanks, numbers);
      assert.deepEqual(made.model.blanks.map((blank) => blank.index), blanks.map((_, i) => i), `${numbers}: in order`);
      assert.deepEqual([...made.working].map(([line, words]) => `${line.id}: ${words}`), working, numbers);
      assert.equal(made.plan, plan, numbers);
      assert.equal(made.model.level, 0);
    }
  });

  test('a figure shown worked is on the sheet from the start: none of it waits for a blank that is not there', () => {
    const made = /** @type {NonNullable<ReturnType<typeof practiceSheet>>} */
      (practiceSheet(sheetOf('7 123 221'), {estimates: {answer: 0.6, multiply: 0.3}, seen: {}}));
    const shown = made.model.lines.flatMap((line) => line.pieces.filter((piece) => typeof piece !== 'string' &&
      !piece.blank && piece.source !== null).map((piece) => ({line, piece})));
    for (const {piece} of shown) {
      const source = made.model.lines.find((line) => line.id === piece.source?.line)?.pieces
        .find((each) => typeof each !== 'string' && each.figure === piece.source?.figure);
      assert.ok(source && typeof source !== 'string', 'its source is on the sheet');
    }
  });
});

describe('the question at a practice sheet\'s end', () => {
  test('on the weakest started skill: its slipped step, else one shown worked; three reasons, the right one ' +
    'the principle', () => {
    const cases = [
      // the first sheet: the answer, its one step
      ['7 123 221', {estimates: {}, seen: {}}, [], 'answer', 'answer.0', 'Why is the answer 31?',
        'The chain ends on 31: its last line holds one figure.'],
      // the products weakest, a step shown worked
      ['7 123 221', {estimates: {answer: 0.99, multiply: 0.3}, seen: {}}, [], 'multiply', '13.0',
        'The fifth product line starts 184: which power of 7 does it stand for?',
        '7^59: multiplying adds the powers, 1 + 2 + 8 + 16 + 32 = 59.'],
      // the squares, where the student slipped
      ['7 123 221', {estimates: {answer: 0.99, multiply: 0.99, pick: 0.99, square: 0.3}, seen: {}}, ['3.2'],
        'square', '3.2', 'Why is row 3\u2019s remainder 191?', '49^2 = 2401, which leaves 191 over 221.'],
      ['7 123 221', {estimates: {answer: 0.99, multiply: 0.99, pick: 0.4}, seen: {}}, [], 'pick', '9.4',
        'Why is row 6\u2019s figure, 120, in the chain?', 'Row 6 stands for 7^32, and the binary digit for 32 is 1.'],
      // the binary line at its probe, its last digit: the question on the
      // digit before it, shown worked
      ['7 123 221', {...all(0.99), estimates: {...all(0.99).estimates, binary: 0.2}}, [], 'binary', '0.6',
        'Why is digit 7 of the binary line a 1?',
        'It stands for 2, and 123 = 64 + 32 + 16 + 8 + 2 + 1 has 2 in it.'],
      ['3 0 7', {estimates: {}, seen: {}}, [], 'answer', 'answer.0', 'Why does the chain start from 1?',
        'Power 0 picks no row, and a product of nothing is 1.'],
      ['2 3 100', {estimates: {}, seen: {}}, [], 'answer', 'answer.0', 'Why is the answer 8?',
        'The last line\u2019s two figures multiplied, 2 × 4 = 8, leave 8 over 100.'],
    ];
    for (const [numbers, progress, slipped, skill, step, asked, principle] of cases) {
      const made = /** @type {NonNullable<ReturnType<typeof practiceSheet>>} */ (practiceSheet(sheetOf(numbers), progress));
      const question = questionOf(made.model, progress, new Set(slipped));
      assert.ok(question, numbers);
      assert.deepEqual({skill: question.skill, step: question.step, asked: question.asked,
        right: question.options[question.right]}, {skill, step, asked, right: principle}, `${numbers}, ${skill}`);
      assert.equal(new Set(question.options).size, 3, `${numbers}: three different reasons`);
    }
  });
});
