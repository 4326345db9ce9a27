// A blank's box as the try sheet tells of it: the hint, note or message
// under it, which describes it; its mark; and, once written, its figure
// read back as part of the sheet's text.  The attempt (try/records.js)
// holds each box's elements.

import {figureName} from '../common/try/words.js';
import {onceTold} from '../frames.js';
import * as keepInView from '../view/in-view.js';
import {markBox} from './sheet-view.js';

/**
 * @typedef {import('./records.js').Attempt} Attempt
 * @typedef {import('./writing.js').Told} Told
 */

// The hint, note or message beside a blank, under its line, and the
// blank described by it.
/**
 * @param {Attempt} attempt
 * @param {number} index
 * @param {string} words
 * @param {Told} kind
 */
export function tell(attempt, index, words, kind) {
  const input = attempt.inputs[index];
  const id = 'try-hint-' + attempt.id + '-' + index;
  let hintLine = attempt.hints[index];
  if (!hintLine) {
    hintLine = document.createElement('span');
    hintLine.className = 'hint';
    hintLine.id = id;
    // Under the row, after the words under its other boxes.
    const row = attempt.rows[index];
    const under = attempt.hints.filter((each, i) => each && attempt.rows[i] === row);
    (under.length > 0 ? /** @type {HTMLElement} */ (under[under.length - 1]) : row).after(hintLine);
    attempt.hints[index] = hintLine;
  }
  hintLine.dataset.kind = kind;
  hintLine.textContent = words;
  input.setAttribute('aria-describedby', id);
  keepInView.wordsUnder(input, hintLine);
  keepInView.soon();
}

// The words under a blank taken away, once they matter no more: a hint
// once its figure is right, a note once the next figure is sent.  The
// sheet keeps its lines, and its height.
/**
 * @param {Attempt} attempt
 * @param {number} index
 */
export function untell(attempt, index) {
  attempt.hints[index]?.remove();
  attempt.hints[index] = null;
  attempt.inputs[index]?.removeAttribute('aria-describedby');
}

// A box written: from now on part of the sheet's text, read back as its
// figure and how it was judged ("row 3, the remainder: 4, right"), once,
// as a line is read (its span drawn with it, try/sheet-view.js); the box
// itself, done with, is out of a screen reader's way (an entry met while
// reading would turn it to focus mode, and its figure is not read out
// there).  A box before the last is done two frames after the focus has
// left it, once that has been told: changed at once, Orca told nothing of
// the next box.  The last is done at once, before the focus goes on to
// what comes next: done later, Orca in Firefox took its caret back to it,
// and in Chromium told nothing of the control that took the focus.
/**
 * @param {Attempt} attempt
 * @param {number} index
 * @param {string} words
 * @param {boolean} now
 */
export function written(attempt, index, words, now) {
  const later = now ? (/** @type {() => void} */ then) => then() : onceTold;
  later(() => {
    const input = attempt.inputs[index];
    input.disabled = true;
    input.setAttribute('aria-hidden', 'true');
    attempt.readBacks[index].textContent = ' ' + words + ' ';
  });
}

/**
 * @param {import('../common/try/model.js').Blank} blank
 * @param {string} figure
 * @param {string} outcome
 */
export function readBackOf(blank, figure, outcome) {
  return figureName(blank) + ': ' + figure + ', ' + outcome;
}

/**
 * @param {Attempt} attempt
 * @param {number} index
 * @param {'right' | 'wrong' | 'shown'} result
 */
export function mark(attempt, index, result) {
  attempt.marks[index] = markBox(attempt.inputs[index], attempt.marks[index], result);
}
