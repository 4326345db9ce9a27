// A try sheet's hints: the working of one figure without the figure,
// what a teacher says at the first slip; and the same working with the
// figure in it, once the figure is shown.  Exact, in BigInt.

import {factor, figure, power} from '../sheet/figures.js';
import {lineOf, valuesOf} from './model.js';

/**
 * @typedef {import('./model.js').Blank} Blank
 * @typedef {import('./model.js').TrySheet} TrySheet
 */

/**
 * @param {TrySheet} model
 * @param {Blank} blank
 */
function binaryHint(model, blank) {
  const p = model.numbers.power;
  /** @type {string[]} */
  const terms = [];
  for (let bit = 128n; bit >= 1n; bit >>= 1n) {
    if (p & bit) {
      terms.push(figure(bit));
    }
  }
  return 'Read from the right, the digits stand for 1, 2, 4, 8 and so on; this one stands for ' +
    figure(1n << BigInt(7 - blank.piece.figure)) + '. ' + figure(p) + ' = ' +
    (terms.length ? terms.join(' + ') : '0') + '.';
}

/** @param {TrySheet} model */
function answerHint(model) {
  const last = model.lines[model.lines.length - 2];
  if (last.kind !== 'product') {
    return 'With no product line, the answer is the one picked row\u2019s figure.';
  }
  const values = valuesOf(last);
  return values.length > 2 ? 'The chain ends on its last line, whose two figures multiplied make the answer: ' +
    values[0] + ' \u00d7 ' + values[1] + '.' : 'The chain ends on its last line: its one figure is the answer.';
}

// A remainder's working up to it: "a = q × m + ?".
/**
 * @param {bigint} n
 * @param {bigint} mod
 */
function remainderOf(n, mod) {
  return figure(n) + ' = ' + figure(n / mod) + ' \u00d7 ' + factor(mod) + ' + ?';
}

/**
 * @param {TrySheet} model
 * @param {Blank} blank
 */
function productHint(model, blank) {
  const line = blank.line;
  if (line.place === 0) {
    const picked = model.sheet.picked;
    if (picked.length === 0) {
      return 'No row is picked: the chain starts from 1, ' + power(model.numbers.number, 0n) + '.';
    }
    return 'The chain starts from the picked rows, lowest first: rows ' + picked.join(', ') +
      '. This figure is row ' + picked[blank.piece.figure] + '\u2019s.';
  }
  const before = valuesOf(lineOf(model, String(Number(line.id) - 1)));
  const a = BigInt(before[0]);
  const b = before.length > 2 ? BigInt(before[1]) : 1n;
  return (before.length > 2 ? figure(a) + ' \u00d7 ' + factor(b) + ' = ' : '') + remainderOf(a * b, model.numbers.mod);
}

// The working of one figure, without the figure.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 */
export function hint(model, blank) {
  switch (blank.line.kind) {
  case 'binary':
    return binaryHint(model, blank);
  case 'answer':
    return answerHint(model);
  case 'row': {
    const base = BigInt(valuesOf(blank.line)[0]);
    return power(base, 2n) + ' = ' + remainderOf(base * base, model.numbers.mod);
  }
  default:
    return productHint(model, blank);
  }
}

// The working of a figure with the figure in it, once it is shown.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 */
export function worked(model, blank) {
  const working = hint(model, blank);
  return /\?$/.test(working) ? working.replace(/\?$/, blank.value + '.')
    : 'the figure is ' + blank.value + '. ' + working;
}
