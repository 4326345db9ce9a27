// A worked sheet read from the program's own lines, once, into the record
// that the explanation, the try sheet and print all read: the binary
// line, the rows of the table, the product lines, and what follows from
// them (the numbers, the rows the power picks, the answer the sheet ends
// on).  The program stays the one source of every figure: nothing here
// works a figure the sheet does not write, but for the answer's
// check, which explain/ does.

import {linesOf} from './output.js';

/**
 * The kinds of line of a worked sheet, by name.
 * @typedef {'binary' | 'row' | 'product' | 'answer'} LineKind
 * @typedef {{line: string, digits: string}} BinaryLine
 *   line: the line as the sheet shows it (the prompts before it, where the
 *   numbers were typed on one line); digits: its eight binary digits.
 * @typedef {{line: string, base: bigint, mod: bigint, value: bigint}} RowLine
 *   base: the figure squared (row 1: the number as typed); value: its
 *   remainder (row 1: the number again).
 * @typedef {{line: string, mod: bigint, factors: bigint[]}} ProductLine
 * @typedef {object} Sheet
 * @property {BinaryLine} binary
 * @property {RowLine[]} rows the rows in order, row 1 first
 * @property {ProductLine[]} products the chain's lines in order
 * @property {bigint} number
 * @property {bigint} power the binary line's value
 * @property {bigint} mod row 1's mod
 * @property {number[]} picked the rows (from 1) that the power's 1 digits pick, lowest first
 * @property {bigint | null} answer what the sheet ends on: the last product line's
 *   product (its one figure, reduced), or the one picked row where there is
 *   no product line; null where it ends on neither
 */

const binaryPattern = /Your power in binary is: ([01]{8})$/;
const firstRowPattern = /^(-?\d+) \(mod (-?\d+)\) = (-?\d+)$/;
const squareRowPattern = /^(-?\d+)\^2 \(mod (-?\d+)\) = (-?\d+)$/;
const productPattern = /^=((?:-?\d+\*)+) \(mod (-?\d+)\)$/;

// The rows a power's eight digits pick, lowest first, by number (from 1).
/** @param {string} digits */
function pickedBy(digits) {
  /** @type {number[]} */
  const rows = [];
  for (let k = 1; k <= 8; k++) {
    if (digits[8 - k] === '1') {
      rows.push(k);
    }
  }
  return rows;
}

/**
 * @param {ProductLine[]} products
 * @param {RowLine[]} rows
 * @param {number[]} picked
 * @param {bigint} mod
 */
function endsOn(products, rows, picked, mod) {
  const last = products[products.length - 1];
  if (last) {
    return last.factors.length === 1 ? last.factors[0] % mod : last.factors[0] * last.factors[1];
  }
  return picked.length === 1 && picked[0] <= rows.length ? rows[picked[0] - 1].value : null;
}

// The sheet of a run, read, where it was worked (exit status 0); else
// null.
/**
 * @param {import('./output.js').Output} output
 * @param {number} status
 */
export function sheetOfRun(output, status) {
  return status === 0 ? readSheet(linesOf(output)) : null;
}

// The sheet in a run's lines (each without its line end), or null where
// they hold no worked table (the program refused the numbers).
/**
 * @param {string[]} lines
 * @returns {Sheet | null}
 */
export function readSheet(lines) {
  const at = lines.findIndex((line) => binaryPattern.test(line));
  if (at < 0) {
    return null;
  }
  const digits = /** @type {RegExpExecArray} */ (binaryPattern.exec(lines[at]))[1];
  /** @type {RowLine[]} */
  const rows = [];
  /** @type {ProductLine[]} */
  const products = [];
  for (const line of lines.slice(at + 1)) {
    const row = (rows.length === 0 ? firstRowPattern : squareRowPattern).exec(line);
    if (row) {
      rows.push({line, base: BigInt(row[1]), mod: BigInt(row[2]), value: BigInt(row[3])});
      continue;
    }
    const product = productPattern.exec(line);
    if (product && rows.length > 0) {
      products.push({line, mod: BigInt(product[2]), factors: product[1].slice(0, -1).split('*').map(BigInt)});
    }
  }
  if (rows.length === 0) {
    return null;
  }
  const mod = rows[0].mod;
  const picked = pickedBy(digits);
  return {binary: {line: lines[at], digits}, rows, products, number: rows[0].base, power: BigInt('0b' + digits),
    mod, picked, answer: endsOn(products, rows, picked, mod)};
}

// What row k (from 1) is to the power: "picked" (a 1 digit picks it),
// "needed" (it is squared on the way to a later picked row) or "unused".
/**
 * @param {Sheet} sheet
 * @param {number} k
 * @returns {'picked' | 'needed' | 'unused'}
 */
export function rowKind(sheet, k) {
  const rows = sheet.picked;
  if (rows.includes(k)) {
    return 'picked';
  }
  return rows.length > 0 && k < rows[rows.length - 1] ? 'needed' : 'unused';
}

// The first picked row after row k: the one a needed row is needed for.
/**
 * @param {Sheet} sheet
 * @param {number} k
 */
export function nextPicked(sheet, k) {
  return sheet.picked.find((j) => j > k);
}
