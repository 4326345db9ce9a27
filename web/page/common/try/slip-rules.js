// The slips of each kind of blank (slips.js tries them): each a test of
// the figure typed against the figures a slip would write there, with
// what a teacher says of it.  Exact, in BigInt.

import {abs, factor, figure, power, rowPower} from '../sheet/figures.js';
import {lineOf, valuesOf} from './model.js';

/**
 * @typedef {import('./model.js').TrySheet} TrySheet
 * @typedef {import('./model.js').Blank} Blank
 * @typedef {import('./slips.js').Slip} Slip
 */

/**
 * @typedef {object} Seen what a detector sees
 * @property {TrySheet} model
 * @property {Blank} blank
 * @property {bigint} t the figure typed
 * @property {bigint} e the sheet's figure
 * @property {bigint} n the number
 * @property {bigint} m the mod
 * @property {bigint} p the power
 */

// Congruent modulo m (m not 0).
/**
 * @param {bigint} a
 * @param {bigint} b
 * @param {bigint} m
 */
function same(a, b, m) {
  return (a - b) % m === 0n;
}

// A row's figure, by its number from 1; null past the table.
/**
 * @param {TrySheet} model
 * @param {number} k
 */
function rowFigure(model, k) {
  const row = model.sheet.rows[k - 1];
  return row ? row.value : null;
}

// The rows a binary line picks: read from the right (row 1 the rightmost
// digit), as the sheet does, or from the left (row 1 the leftmost), as a
// student who reads it as a word does; lowest first.
/**
 * @param {string} digits
 * @param {boolean} fromLeft
 */
function rowsOf(digits, fromLeft) {
  /** @type {number[]} */
  const rows = [];
  for (let k = 1; k <= digits.length; k++) {
    if (digits[fromLeft ? k - 1 : digits.length - k] === '1') {
      rows.push(k);
    }
  }
  return rows;
}

// The slips of a row's remainder, k ≥ 2: b its base, the row before's
// figure.
/**
 * @param {Seen} seen
 * @returns {[Slip, string] | null}
 */
export function rowSlip({model, blank, t, e, n, m}) {
  const k = blank.line.place;
  const b = BigInt(valuesOf(blank.line)[0]);
  if (t === b * b && b * b !== e) {
    return ['square-not-reduced', figure(t) + ' is ' + power(b, 2n) + ' itself; the row keeps what it leaves over ' +
      factor(m) + '.'];
  }
  if (k >= 3 && t === (n * b) % m) {
    return ['times-number', figure(t) + ' is ' + factor(n) + ' \u00d7 ' + factor(b) + ' reduced; each row squares ' +
      'the row before, so that the rows stand for ' + power(n, 1n) + ', ' + power(n, 2n) + ', ' + power(n, 4n) + ', ' +
      power(n, 8n) + ' and on: the power doubles.'];
  }
  // (At row 3, row 2 is the row before itself: its figure is the base.)
  if (k >= 4 && t === rowFigure(model, 2)) {
    return ['number-squared-again', figure(t) + ' is ' + power(n, 2n) + ' (row 2); this row squares the row before ' +
      'it, ' + figure(b) + '.'];
  }
  if (k >= 3 && t !== b * b && t > 0n && t === n ** rowPower(k)) {
    return ['reduced-at-end', figure(t) + ' is ' + power(n, rowPower(k)) + ' itself; the sheet reduces every row ' +
      'before squaring it again, so that row ' + k + ' squares ' + figure(b) + '.'];
  }
  if (k === 2 && n < 0n && e !== 0n && (t === -e || t === -(b * b))) {
    return ['negative-square', 'A square is never negative: ' + power(n, 2n) + ' is ' + factor(n) + ' \u00d7 ' +
      factor(n) + '.'];
  }
  return null;
}

// The slips of a factor of the first product line: the rows the power
// picks, each row's figure copied.  Where two of them fit, the one
// message of the row and the digit that picks it.
/**
 * @param {Seen} seen
 * @returns {[Slip, string] | null}
 */
export function pickSlip({model, blank, t, e}) {
  const j = blank.piece.figure;
  const k = model.sheet.picked[j];
  if (k === undefined) {
    return null;
  }
  const leftRows = rowsOf(model.sheet.binary.digits, true);
  /** @type {[Slip, string][]} */
  const fits = [];
  const fromLeft = leftRows[j];
  if (fromLeft !== undefined && fromLeft !== k && t === rowFigure(model, fromLeft)) {
    fits.push(['digits-from-left', 'The rightmost digit of the binary line picks row 1, the next row 2, and so on, ' +
      'not from the left.']);
  }
  if (t === BigInt(k) || t === rowPower(k)) {
    fits.push(['row-number', figure(t) + (t === BigInt(k) ? ' is the row\u2019s number' : ' is the power row ' + k +
      ' stands for') + '; the chain multiplies the row\u2019s figure.']);
  }
  const near = [k - 1, k + 1].find((row) => row >= 1 && t === rowFigure(model, row) && rowFigure(model, row) !== e);
  if (near !== undefined) {
    fits.push(['next-row', figure(t) + ' is row ' + near + '\u2019s figure, next to the row picked.']);
  }
  if (fits.length > 1) {
    return [fits[0][0], 'The digit for ' + figure(rowPower(k)) + ' picks row ' + k + ': copy that row\u2019s figure.'];
  }
  return fits[0] ?? null;
}

// The slips of a product line's first figure, worked from the line
// before (a × b, or a alone).
/**
 * @param {Seen} seen
 * @returns {[Slip, string] | null}
 */
export function productSlip({model, blank, t, e, n, m, p}) {
  const place = blank.line.place;
  const before = valuesOf(lineOf(model, String(Number(blank.line.id) - 1)));
  const a = BigInt(before[0]);
  const b = before.length > 2 ? BigInt(before[1]) : 1n;
  if (before.length > 2 && t === a * b) {
    return ['product-not-reduced', figure(t) + ' is ' + factor(a) + ' \u00d7 ' + factor(b) + ' itself; the line ' +
      'keeps what it leaves over ' + factor(m) + '.'];
  }
  const powerSoFar = model.sheet.picked.slice(0, place + 1).reduce((sum, k) => sum + rowPower(k), 0n);
  if (p > 0n && t === powerSoFar) {
    return ['power-for-figure', figure(t) + ' is the power this line stands for (' + power(n, t) + '); the line ' +
      'holds its remainder.'];
  }
  if (a * b < 0n && e !== 0n && abs(t) < abs(m) && same(t, -e, m) && !same(t, e, m)) {
    return ['sign-turned', figure(t) + ' has its sign turned: a remainder takes the sign of the number divided, ' +
      figure(a * b) + ', and is what that number leaves over ' + factor(m) + '.'];
  }
  return null;
}

// The slips of the answer.
/**
 * @param {Seen} seen
 * @returns {[Slip, string] | null}
 */
export function answerSlip({model, t, n, m, p}) {
  const last = model.lines[model.lines.length - 2];
  if (last.kind === 'product') {
    const values = valuesOf(last);
    if (values.length > 2 && (t === BigInt(values[0]) || t === BigInt(values[1]))) {
      return ['one-of-last-line', 'The last line holds two figures, each already below the mod: the answer is ' +
        'what their product leaves over ' + factor(m) + '.'];
    }
  }
  if (p > 0n && p <= 20n && t === n ** p && abs(t) >= abs(m)) {
    return ['power-itself', figure(t) + ' is ' + power(n, p) + ' itself; the answer is what it leaves over ' +
      factor(m) + '.'];
  }
  return null;
}

// Power 0's sheet: its chain's one figure and the answer.
/**
 * @param {Seen} seen
 * @returns {[Slip, string] | null}
 */
export function powerZeroSlip({blank, t, n, p}) {
  const chainStart = blank.line.kind === 'product' && blank.line.place === 0;
  if (p !== 0n || !(chainStart || blank.line.kind === 'answer') || (t !== n && t !== 0n)) {
    return null;
  }
  return ['power-zero', (t === 0n ? '0 is no product' : figure(t) + ' is the number itself') + ': power 0 picks ' +
    'no row, and the chain starts from the empty product, ' + power(n, 0n) + ', what any number to the power 0 is.'];
}

// A right remainder not yet below the mod.
/**
 * @param {Seen} seen
 * @returns {[Slip, string] | null}
 */
export function notReduced({t, e, m}) {
  if (abs(m) <= 1n || !same(t, e, m) || abs(t) < abs(m)) {
    return null;
  }
  const times = abs((t - e) / m);
  return ['not-fully-reduced', figure(t) + ' leaves the same remainder, but is not yet below ' + figure(abs(m)) +
    ': take ' + figure(abs(m)) + ' away ' + (times === 1n ? 'once more' : 'until it is') + '.'];
}

// The binary line's slips, told from the first tries at its digits so
// far (firsts, by blank) and this one: the line reversed, or the line of
// the power next to it.  A single digit cannot tell.
/**
 * @param {Seen} seen
 * @param {(string | null)[]} firsts
 * @returns {[Slip, string] | null}
 */
export function binarySlip({model, blank, t, p}, firsts) {
  const at = blank.piece.figure;
  if (at === 0) {
    return null;
  }
  const digits = model.sheet.binary.digits;
  /** @type {(string | null)[]} */
  const typed = [];
  for (const each of model.blanks) {
    if (each.line.kind === 'binary' && each.piece.figure < at) {
      typed[each.piece.figure] = firsts[each.index];
    }
  }
  // Every digit before this one, as first written where it was a blank,
  // as the sheet gives it where it was not; then this one.
  const written = digits.split('').slice(0, at).map((digit, i) => typed[i] ?? digit).join('') + figure(t);
  if (!/^[01]+$/.test(written)) {
    return null;
  }
  const reversed = digits.split('').reverse().join('');
  if (written === reversed.slice(0, at + 1)) {
    return ['binary-reversed', 'Highest digit first: the leftmost digit stands for 128, the rightmost for 1.'];
  }
  for (const next of [p + 1n, p - 1n]) {
    if (next >= 0n && next <= 255n && written === next.toString(2).padStart(8, '0').slice(0, at + 1) &&
        written !== digits.slice(0, at + 1)) {
      return ['binary-next-power', 'These digits begin ' + figure(next) + '\u2019s binary line, not ' + figure(p) +
        '\u2019s.'];
    }
  }
  return null;
}
