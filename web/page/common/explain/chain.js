// The explanation of the chain of products and of the answer: what each
// factor stands for, each product worked and reduced, and the answer
// checked against the residue worked directly.

import {abs, division, factor, figure, listed, power, residue, rowPower} from '../sheet/figures.js';
import {disagreement, eq} from './parts.js';

/**
 * @typedef {import('../sheet/read.js').Sheet} Sheet
 * @typedef {import('./parts.js').Part} Part
 * @typedef {import('./parts.js').Said} Said
 * @typedef {{value: bigint, row: number | null, power: bigint}} Factor
 *   row: the row it is, or null for the product so far; power: the power
 *   of the number it stands for
 */

/**
 * @param {bigint[]} a
 * @param {bigint[]} b
 */
function sameList(a, b) {
  return a.length === b.length && a.every((n, i) => n === b[i]);
}

// The chain starts from the picked rows, each followed by *, or from 1,
// the empty product, where none is picked.
/** @param {Sheet} sheet */
function firstFactors(sheet) {
  return sheet.picked.length === 0 ? [1n] : sheet.picked.map((k) => sheet.rows[k - 1].value);
}

// What each factor of product line i stands for.
/**
 * @param {Sheet} sheet
 * @param {number} i
 * @returns {Factor[]}
 */
function factorsOf(sheet, i) {
  const rows = sheet.picked;
  const line = sheet.products[i];
  if (rows.length === 0) {
    return line.factors.map((value) => ({value, row: null, power: 0n}));
  }
  let sofar = 0n;
  for (let j = 0; j <= i && j < rows.length; j++) {
    sofar += rowPower(rows[j]);
  }
  return line.factors.map((value, at) => {
    if (at === 0 && i > 0) {
      return {value, row: null, power: sofar};
    }
    const k = rows[i === 0 ? at : i + at];
    return {value, row: k === undefined ? null : k, power: k === undefined ? 0n : rowPower(k)};
  });
}

/**
 * @param {bigint} n
 * @param {Factor} f
 */
function named(n, f) {
  return figure(f.value) + (f.row === null ? ', the product so far (' : ' (row ' + f.row + ', ') +
    power(n, f.power) + ')';
}

// How product line i opens: what its factors are.
/**
 * @param {Sheet} sheet
 * @param {number} i
 * @param {Factor[]} each
 */
function opening(sheet, i, each) {
  const n = sheet.number;
  if (sheet.picked.length === 0) {
    return 'No row is picked: the chain starts from 1, the number to the power 0. ';
  }
  if (i === 0) {
    return each.length === 1 ? 'One row is picked: ' + named(n, each[0]) + '. '
      : 'The chain starts from the picked rows, lowest first: ' + listed(each.map((f) => named(n, f))) + '. ';
  }
  return each.length > 1 ? named(n, each[0]) + ', times ' + named(n, each[1]) + ': ' : '';
}

// The last line of the chain: where it ends, and the answer.
/**
 * @param {Sheet} sheet
 * @param {number} i
 * @param {Factor[]} each
 * @param {Part[]} worked
 * @returns {Said}
 */
function lastLine(sheet, i, each, worked) {
  const factors = sheet.products[i].factors;
  const product = factors.length === 1 ? factors[0] : factors[0] * factors[1];
  const rest = factors.slice(factors.length === 1 ? 1 : 2);
  if (rest.length > 0 || product % sheet.mod !== product) {
    return disagreement('the chain stops on it, but ' + (rest.length > 0 ? 'factors are left to multiply'
      : figure(product) + ' is not yet reduced'));
  }
  const start = opening(sheet, i, each);
  if (factors.length === 1) {
    return {text: i === 0 ? [start, 'It is already reduced, so the chain is this line alone, and ' +
      figure(product) + ' is the answer.']
      : [named(sheet.number, each[0]) + ', is reduced: the chain ends on this line of its own, as the product ' +
        'before it needed reducing, and ' + figure(product) + ' is the answer.']};
  }
  return {text: [start, ...worked, ', already reduced: the chain ends on this line, and ' +
    figure(product) + ' is the answer.']};
}

/**
 * @param {Sheet} sheet
 * @param {number} i
 * @returns {Said}
 */
export function explainProduct(sheet, i) {
  const line = sheet.products[i];
  const next = sheet.products[i + 1];
  if (line.mod !== sheet.mod) {
    return disagreement('its mod is ' + figure(line.mod) + ', not ' + figure(sheet.mod));
  }
  if (i === 0 && !sameList(line.factors, firstFactors(sheet))) {
    return disagreement('the first line should list ' + firstFactors(sheet).map(figure).join('*') +
      '*, the picked rows');
  }
  const factors = line.factors;
  const each = factorsOf(sheet, i);
  const product = factors.length === 1 ? factors[0] : factors[0] * factors[1];
  const reduced = product % sheet.mod;
  const rest = factors.slice(factors.length === 1 ? 1 : 2);
  const reached = factors.length === 1 ? each[0].power : each[0].power + each[1].power;
  /** @type {Part[]} */
  const worked = factors.length === 1 ? ['Alone, it is reduced: ', eq(division(product, sheet.mod))]
    : [eq(figure(factors[0]) + ' \u00d7 ' + factor(factors[1]) + ' = ' + division(product, sheet.mod)),
      ', for ', eq(power(sheet.number, reached))];
  if (!next) {
    return lastLine(sheet, i, each, worked);
  }
  const expected = [reduced].concat(rest);
  if (!sameList(next.factors, expected)) {
    return disagreement('the next line should list ' + expected.map(figure).join('*') +
      '*, not ' + next.factors.map(figure).join('*') + '*');
  }
  return {text: [opening(sheet, i, each), ...worked, '; the next line starts with ' + figure(reduced) +
    (rest.length > 0 ? ', then the rows not yet multiplied.' : '.')]};
}

/**
 * @param {Sheet} sheet
 * @returns {Said}
 */
export function explainAnswer(sheet) {
  const number = sheet.number;
  const p = sheet.power;
  const answer = sheet.answer;
  // No product line: a single row is picked, and it is the answer.
  const how = sheet.products.length > 0 ? '' : ', the picked row, row ' + sheet.picked[0] +
    ': the sheet has no product line, as its one picked row is 0';
  const direct = residue(number, p, sheet.mod);
  if (answer !== direct) {
    return disagreement('the sheet ends on ' + (answer === null ? 'no answer' : figure(answer)) + ', but ' +
      figure(number) + ' to the power ' + figure(p) + ' modulo ' + figure(sheet.mod) + ', worked directly, is ' +
      figure(direct));
  }
  const size = abs(sheet.mod);
  /** @type {Part[]} */
  const text = [figure(number) + ' to the power ' + figure(p) + ' modulo ' + figure(sheet.mod) + ' is ' +
    figure(answer) + how];
  if (answer < 0n) {
    text.push(', which from 0 up is ', eq(figure(answer) + ' + ' + figure(size) + ' = ' + figure(answer + size)),
      ': the sheet\u2019s remainders take the sign of the number divided, as C\u2019s do');
  }
  text.push('.');
  if (sheet.mod < 0n) {
    // Python's %, and a spreadsheet's MOD, take the sign of the mod.
    const theirs = answer > 0n ? answer - size : answer;
    text.push(' With a negative mod, many tools (Python\u2019s %, a spreadsheet\u2019s MOD) give the remainder ' +
      'the sign of the mod instead: ' + (theirs === answer ? 'they give ' + figure(answer) + ' here too.'
      : 'they would give ' + figure(theirs) + '.'));
  }
  return {text};
}
