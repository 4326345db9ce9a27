// A try sheet's model: the program's own sheet for an exercise (its
// record, sheet/read.js), with the figures that the student is to work
// left blank, as many as the level asks, faded from the end (the answer
// first, the whole sheet last); each figure that copies a blank, shown
// only once that blank is written; and the blanks in the order they are
// written.  Exact, in BigInt; nothing here touches the page.

import {figure, power} from '../sheet/figures.js';

/**
 * @typedef {import('../sheet/read.js').Sheet} Sheet
 * @typedef {import('../sheet/read.js').LineKind} LineKind
 * @typedef {{number: bigint, power: bigint, mod: bigint}} Numbers
 * @typedef {{line: string, figure: number}} FigureRef a figure by its line's id and its place on the line
 * @typedef {object} Figure
 * @property {number} figure its place among the line's figures, from 0
 * @property {string} value as the sheet writes it
 * @property {boolean} blank whether the student writes it
 * @property {FigureRef | null} source the figure it copies: shown once that one is
 * @typedef {string | Figure} Piece text, or a figure
 * @typedef {object} TryLine
 * @property {string} id the line as the page names it (data-line): "0" the binary line,
 *   "1" to "8" the rows, "9" on the product lines, "answer"
 * @property {LineKind} kind
 * @property {number} place a row's number (from 1), a product line's place in the chain (from 0), else 0
 * @property {boolean} last for a product line, whether the chain ends on it
 * @property {string} name the line as a student names it ("row 3", "the second product line")
 * @property {Piece[]} pieces
 * @typedef {{line: TryLine, piece: Figure, value: string, index: number}} Blank
 *   index: its place in the order the blanks are written
 * @typedef {{sheet: Sheet, numbers: Numbers, level: number, lines: TryLine[], blanks: Blank[]}} TrySheet
 */

// The lowest level at which each kind of figure is left blank: the one
// place the levels are set.  Each level leaves blank all that the level
// below does, and more.
const blankFrom = {
  answer: 1,
  // The last product line's first figure, where it is worked from the
  // line before.
  lastChainStart: 1,
  chainStart: 2,
  // Every factor of the first product line: the rows the power picks.
  firstLine: 2,
  rowRemainder: 3,
  binaryDigit: 4,
};

// The levels, and what each leaves blank, in the words of the page's help.
export const levels = [
  {level: 1, blanks: 'the answer, and the last product line\u2019s first figure where it is worked from the line before'},
  {level: 2, blanks: 'every product line: the rows that the power picks, then each line\u2019s first figure'},
  {level: 3, blanks: 'the remainders of the rows of the table too'},
  {level: 4, blanks: 'the binary digits too: the whole sheet'},
];
export const highestLevel = levels.length;

// The ordinal of a product line, by its place in the chain.
export const ordinals = ['first', 'second', 'third', 'fourth', 'fifth', 'sixth', 'seventh', 'eighth', 'ninth'];

/**
 * @param {number} place
 * @param {string} value
 * @param {boolean} blank
 * @param {FigureRef | null} source
 * @returns {Figure}
 */
function placed(place, value, blank, source) {
  return {figure: place, value, blank, source};
}

// The mod, always given, as the figure after the others on its line.
/**
 * @param {bigint} mod
 * @param {number} place
 */
function modFigure(mod, place) {
  return placed(place, figure(mod), false, null);
}

/**
 * @param {Sheet} sheet
 * @param {number} level
 * @returns {TryLine}
 */
function binaryLine(sheet, level) {
  const digits = sheet.binary.digits.split('').map((digit, i) => placed(i, digit, level >= blankFrom.binaryDigit, null));
  return {id: '0', kind: 'binary', place: 0, last: false, name: 'the binary line',
    pieces: /** @type {Piece[]} */ (['Your power in binary is: ']).concat(digits)};
}

/**
 * @param {Sheet} sheet
 * @param {number} level
 * @param {number} k the row, from 1
 * @returns {TryLine}
 */
function rowLine(sheet, level, k) {
  const row = sheet.rows[k - 1];
  const mod = modFigure(sheet.mod, 1);
  // Row 1 is the number as typed, on both sides; each later row squares
  // the remainder of the row before.
  const pieces = k === 1
    ? [placed(0, figure(row.base), false, null), ' (mod ', mod, ') = ', placed(2, figure(row.value), false, {line: '1', figure: 0})]
    : [placed(0, figure(row.base), false, {line: String(k - 1), figure: 2}), '^2 (mod ', mod, ') = ',
      placed(2, figure(row.value), level >= blankFrom.rowRemainder, null)];
  return {id: String(k), kind: 'row', place: k, last: false, name: 'row ' + k, pieces};
}

/**
 * @param {Sheet} sheet
 * @param {number} level
 * @param {number} i the line's place in the chain, from 0
 * @returns {TryLine}
 */
function productLine(sheet, level, i) {
  const chain = sheet.products;
  const id = 9 + i;
  const last = i === chain.length - 1;
  /** @type {Piece[]} */
  const pieces = ['='];
  chain[i].factors.forEach((value, j) => {
    let blank = false;
    let source = null;
    if (i === 0) {
      blank = level >= blankFrom.firstLine;
    } else if (j === 0) {
      blank = level >= (last ? blankFrom.lastChainStart : blankFrom.chainStart);
    } else {
      // The rows not yet multiplied, carried from the line before.
      source = {line: String(id - 1), figure: j + (chain[i - 1].factors.length > 1 ? 1 : 0)};
    }
    pieces.push(placed(j, figure(value), blank, source), '*');
  });
  pieces.push(' (mod ', modFigure(sheet.mod, chain[i].factors.length), ')');
  return {id: String(id), kind: 'product', place: i, last, name: 'the ' + ordinals[i] + ' product line', pieces};
}

/**
 * @param {Sheet} sheet
 * @param {number} level
 * @returns {TryLine}
 */
function answerLine(sheet, level) {
  return {id: 'answer', kind: 'answer', place: 0, last: false, name: 'the answer',
    pieces: [power(sheet.number, sheet.power) + ' (mod ' + figure(sheet.mod) + ') = ',
      placed(0, figure(/** @type {bigint} */ (sheet.answer)), level >= blankFrom.answer, null)]};
}

// The try sheet of a worked sheet at a level (1 to 4), or null where the
// sheet ends on no answer.
/**
 * @param {Sheet} sheet
 * @param {number} level
 * @returns {TrySheet | null}
 */
export function trySheet(sheet, level) {
  if (sheet.answer === null) {
    return null;
  }
  const lines = [binaryLine(sheet, level)];
  sheet.rows.forEach((_, i) => lines.push(rowLine(sheet, level, i + 1)));
  sheet.products.forEach((_, i) => lines.push(productLine(sheet, level, i)));
  lines.push(answerLine(sheet, level));
  /** @type {Blank[]} */
  const blanks = [];
  for (const line of lines) {
    for (const piece of line.pieces) {
      if (typeof piece !== 'string' && piece.blank) {
        blanks.push({line, piece, value: piece.value, index: blanks.length});
      }
    }
  }
  return {sheet, numbers: {number: sheet.number, power: sheet.power, mod: sheet.mod}, level, lines, blanks};
}

// The level after this one that leaves other blanks on this sheet, or
// null where none does (a sheet whose chain is short may leave the same
// blanks at two levels).
/**
 * @param {Sheet} sheet
 * @param {number} level
 */
export function nextLevelOf(sheet, level) {
  const keys = (/** @type {number} */ at) => (trySheet(sheet, at)?.blanks ?? []).map((blank) => blank.line.id + ':' + blank.piece.figure).join();
  for (let next = level + 1; next <= highestLevel; next++) {
    if (keys(next) !== keys(level)) {
      return next;
    }
  }
  return null;
}

// The line of a try sheet by its id.
/**
 * @param {TrySheet} model
 * @param {string} id
 */
export function lineOf(model, id) {
  return /** @type {TryLine} */ (model.lines.find((line) => line.id === id));
}

// The figure a reference names.
/**
 * @param {TrySheet} model
 * @param {FigureRef} ref
 */
export function figureAt(model, ref) {
  return /** @type {Figure} */ (lineOf(model, ref.line).pieces
    .find((piece) => typeof piece !== 'string' && piece.figure === ref.figure));
}

// A line's figures as the sheet writes them, the mod last.
/** @param {TryLine} line */
export function valuesOf(line) {
  return line.pieces.flatMap((piece) => (typeof piece === 'string' ? [] : [piece.value]));
}

// Whether a figure is on the sheet once the blanks before the one at
// index `written` are written: given, one of those blanks, or a copy of
// one of those.  written -1: on the sheet from the start.
/**
 * @param {TrySheet} model
 * @param {Figure} piece
 * @param {number} written
 * @returns {boolean}
 */
export function shownAt(model, piece, written) {
  if (piece.blank) {
    return model.blanks.findIndex((b) => b.piece === piece) < written;
  }
  return piece.source === null || shownAt(model, figureAt(model, piece.source), written);
}
