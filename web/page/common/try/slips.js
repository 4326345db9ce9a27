// A wrong figure told by the slip that most likely made it: arithmetic on
// the blank, the sheet's own figures and the figure typed, nothing else.
// Seventeen slips that students make on this sheet, each with what a
// teacher would say of it: the misconception named, then the blank's own
// working with its gap, never the figure itself.  Tried in order, the
// first that fits; run only on a wrong try.  Exact, in BigInt; remainders
// as the sheet takes them (the sign of the number divided).  The slips of
// each kind of blank are slip-rules.js's.

import {hint} from './hints.js';
import {judgeBlank} from './judge.js';
import {answerSlip, binarySlip, notReduced, pickSlip, powerZeroSlip, productSlip, rowSlip} from './slip-rules.js';

/**
 * @typedef {import('./model.js').Blank} Blank
 * @typedef {import('./model.js').TrySheet} TrySheet
 * @typedef {'square-not-reduced' | 'times-number' | 'number-squared-again' | 'reduced-at-end' |
 *   'negative-square' | 'digits-from-left' | 'row-number' | 'next-row' | 'product-not-reduced' |
 *   'power-for-figure' | 'sign-turned' | 'one-of-last-line' | 'power-itself' | 'power-zero' |
 *   'not-fully-reduced' | 'binary-reversed' | 'binary-next-power'} Slip
 * @typedef {{slip: Slip, message: string}} Found
 */

// Each slip as a summary names it.
/** @type {Record<Slip, string>} */
export const slipNames = {
  'square-not-reduced': 'a square not reduced',
  'times-number': 'multiplied by the number, not squared',
  'number-squared-again': 'the number squared again',
  'reduced-at-end': 'reduced only at the end',
  'negative-square': 'a square made negative',
  'digits-from-left': 'the binary digits read from the left',
  'row-number': 'the row\u2019s number or its power written',
  'next-row': 'the row next to the one picked',
  'product-not-reduced': 'a product not reduced',
  'power-for-figure': 'the power written for the figure',
  'sign-turned': 'a negative remainder\u2019s sign turned',
  'one-of-last-line': 'one figure of the last line for the answer',
  'power-itself': 'the power itself for the answer',
  'power-zero': 'power 0 taken for the number or 0',
  'not-fully-reduced': 'a remainder not fully reduced',
  'binary-reversed': 'the binary line reversed',
  'binary-next-power': 'the binary of the power next to it',
};

// The slip that a wrong figure shows, with its message: the slip in
// words, then the blank's working with its gap; or null where none fits.
// firsts: the first try at each blank so far, by its index (null where
// none), which the binary line's slips read.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 * @param {string} typed
 * @param {(string | null)[]} [firsts]
 * @returns {Found | null}
 */
export function slipOf(model, blank, typed, firsts = []) {
  // A figure judged right (the other sign of a remainder, row 1 as any
  // remainder of the number) is no slip, whatever else it might be.
  if (judgeBlank(model, blank, typed).result !== 'wrong') {
    return null;
  }
  const text = typed.trim().replace(/\u2212/g, '-');
  const {number: n, mod: m, power: p} = model.numbers;
  /** @type {import('./slip-rules.js').Seen} */
  const seen = {model, blank, t: BigInt(text), e: BigInt(blank.value), n, m, p};
  if (seen.t === seen.e || m === 0n) {
    return null;
  }
  const kind = blank.line.kind;
  /** @type {[Slip, string] | null} */
  let found = null;
  if (kind === 'binary') {
    found = binarySlip(seen, firsts);
  } else {
    if (kind === 'row' && blank.line.place >= 2) {
      found = rowSlip(seen);
    } else if (kind === 'product' && blank.line.place === 0) {
      found = pickSlip(seen);
    } else if (kind === 'product') {
      found = productSlip(seen);
    } else if (kind === 'answer') {
      found = answerSlip(seen);
    }
    found = found ?? powerZeroSlip(seen) ?? notReduced(seen);
  }
  if (!found) {
    return null;
  }
  const [slip, words] = found;
  return {slip, message: words + ' ' + hint(model, blank)};
}
