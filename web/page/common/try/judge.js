// What a student writes in a blank, judged against the sheet's figure,
// and a try sheet's results summed up.  Exact, in BigInt.

import {abs, figure} from '../sheet/figures.js';
import {outcomeOf, tally} from './outcome.js';
import {figureName} from './words.js';

/**
 * @typedef {import('./model.js').Blank} Blank
 * @typedef {import('./model.js').TrySheet} TrySheet
 * @typedef {import('./outcome.js').Try} Try
 * @typedef {import('./outcome.js').Summary} Summary
 * @typedef {'invalid' | 'right' | 'wrong'} Verdict
 * @typedef {{result: Verdict, note: string}} Judged
 * @typedef {object} Asked what is judged, named, so that the sheet's figure and the
 *   student's cannot change places
 * @property {string} expected the sheet's figure
 * @property {string} typed what the student wrote
 * @property {bigint | null} mod the mod it is a remainder of, or null for a binary digit
 * @property {boolean} [asTyped] whether it is row 1's, the number as typed
 */

// What the student wrote, judged against the sheet's figure: "invalid"
// (not a whole number: digits, with one leading minus), "right", or
// "wrong"; a remainder congruent to the sheet's but of the other sign is
// right, with a note of the sheet's own figure and why.  mod: the sheet's
// mod, for a remainder; null for a figure that only the same figure
// matches (a binary digit).  asTyped: the figure is row 1's, the number
// as typed, which the sheet does not reduce: any remainder of it, of
// either sign, is right, with a note that says so.
/**
 * @param {Asked} asked
 * @returns {Judged}
 */
export function judge({expected, typed, mod, asTyped = false}) {
  const text = typed.trim().replace(/\u2212/g, '-');
  if (!/^-?\d+$/.test(text)) {
    // What was typed is said back, so that a second slip of the same kind
    // is told again, not taken for the first.
    return {result: 'invalid', note: (text === '' ? 'Write a whole number' : '\u201c' + text +
      '\u201d is not a whole number: write one') + ': digits, with a minus in front if it is negative.'};
  }
  const got = BigInt(text);
  const want = BigInt(expected);
  if (got === want) {
    return {result: 'right', note: ''};
  }
  if (asTyped && mod !== null && mod !== 0n && (got - want) % mod === 0n && abs(got) < abs(mod)) {
    return {result: 'right', note: 'Right: row 1 is the number as typed, ' + figure(want) + ', which the sheet ' +
      'writes here unreduced; ' + figure(got) + ' is the same remainder.'};
  }
  if (mod !== null && mod !== 0n && got !== 0n && want !== 0n && (got < 0n) !== (want < 0n) &&
      (got - want) % mod === 0n && abs(got) < abs(mod)) {
    return {result: 'right', note: 'Right: the sheet writes ' + figure(want) + ', as its remainders take the sign ' +
      'of the number divided; ' + figure(got) + ' is the same remainder ' + (got < 0n ? 'below 0.' : 'from 0 up.')};
  }
  return {result: 'wrong', note: ''};
}

// The mod that a blank's figure is a remainder of, or null for a binary
// digit, which only the same digit matches.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 */
export function modFor(model, blank) {
  return blank.line.kind === 'binary' ? null : model.numbers.mod;
}

// What the student wrote in a blank, judged as its figure is: row 1's (the
// number as typed) by its remainder whatever the sign.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 * @param {string} typed
 */
export function judgeBlank(model, blank, typed) {
  return judge({expected: blank.value, typed, mod: modFor(model, blank), asTyped: isRowOne(model, blank)});
}

// Whether a blank's figure is row 1's, the number as typed: a factor of
// the first product line that is the first row picked.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 */
function isRowOne(model, blank) {
  return blank.line.kind === 'product' && blank.line.place === 0 && model.sheet.picked[blank.piece.figure] === 1;
}

// The end of a try sheet.  tries: for each blank in order, its tries.
/**
 * @param {Blank[]} blanks
 * @param {Try[][]} tries
 * @returns {Summary}
 */
export function summary(blanks, tries) {
  return tally(blanks.map((blank, i) => ({name: figureName(blank), outcome: outcomeOf(tries[i] || [])})));
}
