// The explanation of the binary line and of each row of the table: what
// each stands for, worked exactly, in plain words that say why a step may
// be taken, once, where it first applies.

import {division, factor, figure, listed, power, rowPower} from '../sheet/figures.js';
import {nextPicked, rowKind} from '../sheet/read.js';
import {disagreement, eq} from './parts.js';

/**
 * @typedef {import('../sheet/read.js').Sheet} Sheet
 * @typedef {import('./parts.js').Part} Part
 * @typedef {import('./parts.js').Said} Said
 */

/**
 * @param {Sheet} sheet
 * @returns {Said}
 */
export function explainBinary(sheet) {
  const n = sheet.number;
  const p = sheet.power;
  const rows = sheet.picked;
  if (rows.length === 0) {
    return {text: ['The power in binary, highest digit first: 0 has no 1 digit, so no row of the table is picked. ' +
      'Any number to the power 0 is 1 (the sheet takes ', eq('0^0 = 1'), ' too), so the chain is 1 alone.']};
  }
  const highFirst = rows.slice().reverse();
  const terms = highFirst.map((k) => figure(rowPower(k))).join(' + ');
  /** @type {Part[]} */
  const text = ['Read from the right, the binary digits stand for 1, 2, 4, 8 and so on'];
  if (rows.length === 1) {
    return {text: text.concat([': the one 1 digit, worth ' + terms + ', picks row ' + rows[0] + ', which stands for ',
      eq(power(n, p)), '.'])};
  }
  const product = highFirst.map((k) => power(n, rowPower(k))).join(' \u00d7 ');
  return {text: text.concat([': ', eq(figure(p) + ' = ' + terms), '. Multiplying adds powers, so ',
    eq(power(n, p) + ' = ' + product), ': the 1 digits pick rows ' + listed(highFirst.map(String)) +
    ', which stand for those powers, and only they are multiplied.'])};
}

// Why a square may be taken of a row already reduced: said at the first
// row that is squared for the power.
/** @param {bigint} mod */
function whyReduce(mod) {
  return ' Squaring doubles the power a row stands for, and only remainders matter ((a mod ' + figure(mod) +
    ')^2 leaves what a^2 leaves), so each row is reduced before it is squared.';
}

// What a used row is for: "picked", or the picked row it is needed for.
/**
 * @param {Sheet} sheet
 * @param {number} k
 */
function rowRole(sheet, k) {
  return rowKind(sheet, k) === 'picked' ? ', picked' : ', needed for row ' + nextPicked(sheet, k);
}

/**
 * @param {Sheet} sheet
 * @returns {Said}
 */
function explainFirstRow(sheet) {
  const row = sheet.rows[0];
  const n = sheet.number;
  if (row.value !== row.base) {
    return disagreement('the first row shows ' + figure(row.base) + ' on one side and ' + figure(row.value) +
      ' on the other');
  }
  const kind = rowKind(sheet, 1);
  if (kind === 'unused') {
    return {text: ['Unused.'], kind};
  }
  /** @type {Part[]} */
  const text = ['Row 1' + rowRole(sheet, 1) + ': the number as typed, for ', eq(power(n, 1n))];
  const r = n % sheet.mod;
  return {text: r === n ? text.concat(', already reduced.') : text.concat(['. The sheet writes it unreduced ' +
    'and reduces from row 2 on; it leaves ' + figure(r) + ': ', eq(division(n, sheet.mod)), '.']), kind};
}

// Row k (from 1) explained; said.why: whether why a row is reduced has
// been said yet.
/**
 * @param {Sheet} sheet
 * @param {number} k
 * @param {{why: boolean}} said
 * @returns {Said}
 */
export function explainRow(sheet, k, said) {
  const row = sheet.rows[k - 1];
  const n = sheet.number;
  if (row.mod !== sheet.mod) {
    return disagreement('its mod is ' + figure(row.mod) + ', not ' + figure(sheet.mod));
  }
  if (k === 1) {
    return explainFirstRow(sheet);
  }
  const before = sheet.rows[k - 2].value;
  if (row.base !== before) {
    return disagreement('it squares ' + figure(row.base) + ', but the row before ends in ' + figure(before));
  }
  const square = row.base * row.base;
  if (square % sheet.mod !== row.value) {
    return disagreement(factor(row.base) + '^2 = ' + figure(square) + ', which leaves ' +
      figure(square % sheet.mod) + ', not ' + figure(row.value) + ', when divided by ' + figure(sheet.mod));
  }
  const kind = rowKind(sheet, k);
  if (kind === 'unused') {
    return {text: ['Unused.'], kind};
  }
  /** @type {Part[]} */
  const words = ['Row ' + k + rowRole(sheet, k) + ': ', eq(factor(row.base) + '^2 = ' + division(square, sheet.mod)),
    ', for ', eq(power(n, rowPower(k))), '.'];
  if (k === 2 && n < 0n) {
    words.push(' On the sheet ' + figure(n) + '^2 is ' + factor(n) + '^2, the number squared; ' +
      'it is not −(' + figure(-n) + '^2), as -' + figure(-n) + '**2 is in Python.');
  }
  if (!said.why) {
    said.why = true;
    words.push(whyReduce(sheet.mod));
  }
  return {text: words, kind};
}
