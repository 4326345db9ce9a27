// A try sheet being written: the blank whose turn it is, what the
// student sends judged, a hint at the first slip and the figure at the
// second, the marks, and what the focus and a screen reader meet at each
// step.  The attempt (try/records.js) is the one record of it; done(last)
// is told once every blank is written.

import {worked, hint} from '../common/try/hints.js';
import {judgeBlank} from '../common/try/judge.js';
import {shownAt} from '../common/try/model.js';
import {slipOf} from '../common/try/slips.js';
import {question} from '../common/try/words.js';
import {onceTold} from '../frames.js';
import * as keepInView from '../view/in-view.js';
import * as speech from '../view/speech.js';
import {mark, readBackOf, tell, untell, written} from './box.js';

/**
 * @typedef {import('./records.js').Attempt} Attempt
 * @typedef {'right' | 'wrong' | 'shown' | 'hint' | 'invalid'} Told
 */

/** @type {(attempt: Attempt, last: string) => void} */
let whenDone = () => {};
/** @type {(attempt: Attempt) => void} */
let whenSent = () => {};
/** @type {(attempt: Attempt) => void} */
let whenJudged = () => {};

// done(attempt, last) once an attempt's every blank is written; last: how
// the last one was judged, to be spoken first.
/** @param {(attempt: Attempt, last: string) => void} done */
export function onDone(done) {
  whenDone = done;
}

// sent(attempt) each time a figure is judged (not a text that is no
// whole number).
/** @param {(attempt: Attempt) => void} sent */
export function onSent(sent) {
  whenSent = sent;
}

// judged(attempt) each time a figure is judged, once its try is in the
// attempt's outcomes and typed figures: what keeps a set's work as it
// happens hears it.
/** @param {(attempt: Attempt) => void} judged */
export function onJudged(judged) {
  whenJudged = judged;
}

// A blank's figure is sent with Enter, or with Check (sendWritten).
// Leaving the blank judges nothing: a student who taps elsewhere, or
// scrolls to look at a row, keeps what was typed, unjudged.
/**
 * @param {Attempt} attempt
 * @param {HTMLInputElement} input
 */
export function listen(attempt, input) {
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      send(attempt, input);
    }
  });
}

// Check: what is written in the blank whose turn it is, sent.
/** @param {Attempt} attempt */
export function sendWritten(attempt) {
  const input = attempt.inputs[attempt.current];
  if (input) {
    send(attempt, input);
  }
}

// The blank at attempt.current becomes the one to write: the copies shown so
// far are put in, it says what it asks and it takes the focus.  before:
// what a screen reader is to hear first (the sheet's start, or how the
// blank before it was judged), said as part of the blank's name: told
// apart, a live region is spoken after the name of a focus moved at the
// same time, and heard after it, "Right." would seem to be the new
// blank's.
/**
 * @param {Attempt} attempt
 * @param {string} before
 */
export function openNextBlank(attempt, before) {
  const model = /** @type {import('../common/try/model.js').TrySheet} */ (attempt.model);
  attempt.laters = attempt.laters.filter((later) => {
    if (!shownAt(model, later.piece, attempt.current)) {
      return true;
    }
    later.element.replaceWith(later.piece.value);
    return false;
  });
  if (attempt.current >= model.blanks.length) {
    whenDone(attempt, before);
    return;
  }
  const input = attempt.inputs[attempt.current];
  input.disabled = false;
  keepInView.follow(input);
  input.setAttribute('aria-label', before + ' ' + question(model, model.blanks[attempt.current]));
  if (attempt.current === model.blanks.length - 1) {
    input.setAttribute('enterkeyhint', 'done');
  }
  speech.whenLoaded(() => {
    if (attempt.live && attempt.inputs[attempt.current] === input) {
      input.focus({preventScroll: true});
      keepInView.soon();
    }
  });
}

// What a first slip is told: the slip the figure shows, named, with the
// blank's working and its gap; where none fits, the working alone.
/**
 * @param {Attempt} attempt
 * @param {number} index
 * @param {string} typed
 */
function slipWords(attempt, index, typed) {
  const model = /** @type {import('../common/try/model.js').TrySheet} */ (attempt.model);
  const blank = model.blanks[index];
  const found = slipOf(model, blank, typed, attempt.typed.map((each) => each[0] ?? null));
  return 'Not yet. ' + (found ? found.message : hint(model, blank));
}

// A hint for the blank being written, heard once in every browser: the
// blank is put back as a new one, described by its hint, which takes the
// focus and so is read with it.  Neither a live region (heard again in
// Chromium, which tells a screen reader of the changed description of the
// focused blank) nor the description alone (Firefox tells of no change)
// is heard once in both.
/**
 * @param {Attempt} attempt
 * @param {number} index
 * @param {string} words
 * @param {Told} kind
 */
function tellAgain(attempt, index, words, kind) {
  const model = /** @type {import('../common/try/model.js').TrySheet} */ (attempt.model);
  const old = attempt.inputs[index];
  const fresh = /** @type {HTMLInputElement} */ (old.cloneNode(false));
  listen(attempt, fresh);
  attempt.inputs[index] = fresh;
  fresh.setAttribute('aria-label', question(model, model.blanks[index]));
  old.replaceWith(fresh);
  keepInView.follow(fresh);
  tell(attempt, index, words, kind);
  fresh.focus({preventScroll: true});
  fresh.select();
}

// What the student wrote in a blank, judged, when it is sent (Enter, or
// Check).
/**
 * @param {Attempt} attempt
 * @param {HTMLInputElement} input
 */
function send(attempt, input) {
  // Only the blank being written: one put back for a hint, taken off the
  // page, may still tell of a change (Chromium does, as it goes).
  const model = attempt.model;
  if (!attempt.live || !model || attempt.inputs[attempt.current] !== input || input.readOnly) {
    return;
  }
  const index = attempt.current;
  const typed = input.value.normalize('NFKC').trim();
  if (typed === '' || typed === attempt.judged[index]) {
    return;
  }
  const blank = model.blanks[index];
  const verdict = judgeBlank(model, blank, typed);
  if (verdict.result === 'invalid') {
    tellAgain(attempt, index, verdict.note, 'invalid');
    return;
  }
  whenSent(attempt);
  untell(attempt, index - 1);
  attempt.judged[index] = typed;
  attempt.typed[index].push(typed);
  const outcomes = attempt.outcomes[index];
  outcomes.push(verdict.result);
  if (verdict.result === 'wrong' && outcomes.length > 1) {
    outcomes.push('shown');
  }
  whenJudged(attempt);
  let said;
  let shownWords;
  let outcome;
  if (verdict.result === 'right') {
    mark(attempt, index, 'right');
    input.readOnly = true;
    keepInView.follow(null);
    said = verdict.note || 'Right, ' + typed + '.';
    shownWords = verdict.note;
    outcome = outcomes.length === 1 ? 'right' : 'right at the second try';
  } else if (outcomes.length === 1) {
    mark(attempt, index, 'wrong');
    tellAgain(attempt, index, slipWords(attempt, index, typed), 'hint');
    return;
  } else {
    input.value = blank.value;
    mark(attempt, index, 'shown');
    input.readOnly = true;
    keepInView.follow(null);
    said = 'Shown: ' + worked(model, blank);
    shownWords = said;
    outcome = 'shown';
  }
  const readBack = readBackOf(blank, input.value.trim(), outcome);
  attempt.current++;
  // Its description changes once the focus has left it: changed while it
  // has the focus, Orca in Chromium reads it out again.
  const result = verdict.result;
  const last = attempt.current >= model.blanks.length;
  const judged = () => {
    if (last) {
      written(attempt, index, readBack, true);
    }
    openNextBlank(attempt, said);
    if (shownWords) {
      tell(attempt, index, shownWords, result);
    } else {
      untell(attempt, index);
    }
    if (!last) {
      written(attempt, index, readBack, false);
    }
  };
  if (result === 'right') {
    judged();
    return;
  }
  // The figure put in the blank reaches a screen reader as a change of
  // its text a frame or so later; with the focus gone by then, Orca in
  // Firefox took the focus back to it, then on again, and read both twice.
  // The focus moves once the change has been told.
  onceTold(() => {
    if (attempt.live) {
      judged();
    }
  });
}

// A sheet come back to as it was left (a class set's, kept on the device
// as it was tried): each blank's tries, in order, put back as they were
// judged, silently: its figure, its mark and its read-back, and a slip
// not yet tried again with its hint, where the student goes on.  Then the
// blank whose turn it is opens, said after before.
/**
 * @param {Attempt} attempt
 * @param {{tries: import('../common/try/outcome.js').Try[][], typed: string[][]}} kept
 * @param {string} before
 */
export function resume(attempt, kept, before) {
  const model = /** @type {import('../common/try/model.js').TrySheet} */ (attempt.model);
  for (const [index, blank] of model.blanks.entries()) {
    const tries = kept.tries[index] ?? [];
    const typed = kept.typed[index] ?? [];
    if (tries.length === 0 || typed.length === 0) {
      break;
    }
    attempt.outcomes[index] = [...tries];
    attempt.typed[index] = [...typed];
    attempt.judged[index] = typed[typed.length - 1];
    const input = attempt.inputs[index];
    const last = tries[tries.length - 1];
    attempt.current = index;
    if (last === 'wrong') {
      input.value = typed[typed.length - 1];
      mark(attempt, index, 'wrong');
      tell(attempt, index, slipWords(attempt, index, typed[typed.length - 1]), 'hint');
      break;
    }
    input.value = last === 'shown' ? blank.value : typed[typed.length - 1];
    mark(attempt, index, last);
    input.readOnly = true;
    const outcome = last === 'shown' ? 'shown' : tries.length === 1 ? 'right' : 'right at the second try';
    written(attempt, index, readBackOf(blank, input.value.trim(), outcome), true);
    attempt.current = index + 1;
  }
  openNextBlank(attempt, before);
}
