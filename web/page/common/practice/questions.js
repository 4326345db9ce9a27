// The one question a practice sheet asks after its last blank: why a step
// of the weakest skill the student has started is what it is, answered by
// picking one of three reasons, the sheet's principle and two
// misconceptions (the slips' own).  On the step the student slipped on,
// else on a step shown worked.  A pick is judged and answered with the
// reason; it is never taken as evidence that the skill is mastered (a
// third of picks are right by chance, and explaining is not doing).

import {abs, figure, power, rowPower} from '../sheet/figures.js';
import {ordinals, trySheet, valuesOf} from '../try/model.js';
import {skillOf} from '../try/skills.js';
import {startedSkills} from './fading.js';
import {tracing} from './model.js';

/**
 * @typedef {import('../try/model.js').TrySheet} TrySheet
 * @typedef {import('../try/model.js').Blank} Blank
 * @typedef {import('../try/skills.js').Skill} Skill
 * @typedef {object} Question
 * @property {Skill} skill the skill it is on
 * @property {string} step the step it asks of, by its place ("3.2")
 * @property {string} asked the question
 * @property {string[]} options three reasons, in the order shown
 * @property {number} right the right one's place among them
 */

// The terms of a power in binary, highest first: "64 + 32 + 2 + 1".
/** @param {bigint} p */
function termsOf(p) {
  /** @type {string[]} */
  const terms = [];
  for (let bit = 128n; bit >= 1n; bit >>= 1n) {
    if (p & bit) {
      terms.push(figure(bit));
    }
  }
  return terms.join(' + ') || '0';
}

// A step's question: what is asked, the principle, and two
// misconceptions.
/**
 * @param {TrySheet} whole
 * @param {Blank} step
 * @returns {[string, string, string, string]}
 */
function reasonsFor(whole, step) {
  const {number: n, power: p, mod: m} = whole.numbers;
  const over = figure(abs(m));
  const line = step.line;
  const value = step.value;
  switch (line.kind) {
  case 'binary': {
    const stands = 1n << BigInt(7 - step.piece.figure);
    const has = value === '1' ? 'has ' + figure(stands) + ' in it' : 'has no ' + figure(stands) + ' in it';
    return ['Why is digit ' + (step.piece.figure + 1) + ' of the binary line a ' + value + '?',
      'It stands for ' + figure(stands) + ', and ' + figure(p) + ' = ' + termsOf(p) + ' ' + has + '.',
      'It stands for ' + figure(1n << BigInt(step.piece.figure)) + ': the digits stand for 1, 2, 4 and so on from the left.',
      'A digit is 1 where the power is odd and 0 where it is even.'];
  }
  case 'row': {
    const base = BigInt(valuesOf(line)[0]);
    return ['Why is ' + line.name + '\u2019s remainder ' + value + '?',
      power(base, 2n) + ' = ' + figure(base * base) + ', which leaves ' + value + ' over ' + over + '.',
      'Each row multiplies the row before by the number, ' + figure(n) + '.',
      figure(base * base) + ' is ' + power(base, 2n) + ' itself, and the row keeps it whole.'];
  }
  case 'answer':
    return answerReasons(whole, value, over);
  default:
    break;
  }
  const picked = whole.sheet.picked;
  if (line.place === 0) {
    const row = picked[step.piece.figure];
    return ['Why is row ' + row + '\u2019s figure, ' + value + ', in the chain?',
      'Row ' + row + ' stands for ' + power(n, rowPower(row)) + ', and the binary digit for ' +
        figure(rowPower(row)) + ' is 1.',
      'Digit ' + row + ' of the binary line, counted from the left, is 1.',
      'Every row of the table goes into the chain.'];
  }
  const rows = picked.slice(0, line.place + 1);
  const sum = rows.reduce((total, row) => total + rowPower(row), 0n);
  const product = rows.reduce((total, row) => total * rowPower(row), 1n);
  return ['The ' + ordinals[line.place] + ' product line starts ' + value + ': which power of ' + figure(n) +
      ' does it stand for?',
    power(n, sum) + ': multiplying adds the powers, ' + rows.map((row) => figure(rowPower(row))).join(' + ') +
      ' = ' + figure(sum) + '.',
    power(n, product) + ': multiplying multiplies the powers.',
    power(n, BigInt(line.place + 1)) + ': each line raises the power by one.'];
}

// Why the answer is what it is: the chain's last line, its two figures'
// product, the one row picked, or power 0's empty product.
/**
 * @param {TrySheet} whole
 * @param {string} value
 * @param {string} over
 * @returns {[string, string, string, string]}
 */
function answerReasons(whole, value, over) {
  const {number: n, power: p} = whole.numbers;
  const whole_ = power(n, p) + ' itself is the answer: it needs no reducing.';
  if (p === 0n) {
    return ['Why does the chain start from 1?', 'Power 0 picks no row, and a product of nothing is 1.',
      power(n, 0n) + ' is ' + figure(n) + ', the number itself.', 'No row picked gives 0.'];
  }
  const chain = whole.sheet.products;
  const last = chain[chain.length - 1]?.factors ?? [];
  if (last.length > 1) {
    return ['Why is the answer ' + value + '?', 'The last line\u2019s two figures multiplied, ' + figure(last[0]) +
        ' \u00d7 ' + figure(last[1]) + ' = ' + figure(last[0] * last[1]) + ', leave ' + value + ' over ' + over + '.',
      figure(last[0]) + ', the last line\u2019s first figure, is the answer.', whole_];
  }
  if (last.length === 1) {
    return ['Why is the answer ' + value + '?', 'The chain ends on ' + value + ': its last line holds one figure.',
      'The answer is the last row of the table, ' + figure(whole.sheet.rows[7].value) + '.', whole_];
  }
  const row = whole.sheet.picked[0];
  return ['Why is the answer ' + value + '?', 'The power picks one row, row ' + row + ', and there is nothing to ' +
      'multiply it by.', 'The answer is the last row of the table.', whole_];
}

// The question of a practice sheet: on the started skill with the lowest
// estimate, at the step of it slipped on (the first), else at one shown
// worked (the last), else at its last step; null where no started skill
// has a step on the sheet.
/**
 * @param {TrySheet} practised the practice sheet, as tried
 * @param {import('./fading.js').Progress} progress what practice knew as the sheet began
 * @param {Set<string>} slipped the steps slipped on, by place
 * @returns {Question | null}
 */
export function questionOf(practised, progress, slipped) {
  const whole = /** @type {TrySheet} */ (trySheet(practised.sheet, 4));
  const keyOf = (/** @type {Blank} */ step) => step.line.id + '.' + step.piece.figure;
  const blank = new Set(practised.blanks.map(keyOf));
  /** @type {[Skill, number][]} */
  const started = startedSkills(progress).map((skill) => [skill, progress.estimates[skill] ?? tracing.start]);
  started.sort(([, a], [, b]) => a - b);
  const onSheet = started.filter(([skill]) => whole.blanks.some((step) => skillOf(whole, step) === skill));
  if (onSheet.length === 0) {
    return null;
  }
  const skill = onSheet[0][0];
  const steps = whole.blanks.filter((step) => skillOf(whole, step) === skill);
  const step = steps.find((each) => slipped.has(keyOf(each))) ??
    [...steps].reverse().find((each) => !blank.has(keyOf(each))) ?? steps[steps.length - 1];
  const [asked, principle, ...wrong] = reasonsFor(whole, step);
  // Where the principle stands among the three: by the exercise, so that it
  // is not always first, and the same on a reload.
  const right = Number((abs(whole.numbers.number) + whole.numbers.power + abs(whole.numbers.mod) +
    BigInt(step.index)) % 3n);
  const options = [...wrong];
  options.splice(right, 0, principle);
  return {skill, step: keyOf(step), asked, options, right};
}
