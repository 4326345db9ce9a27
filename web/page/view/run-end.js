// The end of a run: the status line that says how it ended, and its
// controls, the one owner of that row: Run again, Copy sheet, Try this
// sheet and the sheet's own link, with the note that a copy leaves, and a
// try sheet's own New exercise, Next exercise and Next level.

import {byId, note, statusLine} from '../elements.js';
import {onceTold} from '../frames.js';
import * as router from '../router.js';
import * as state from '../state.js';

export const again = /** @type {HTMLButtonElement} */ (byId('again'));
// A class set's way out, in place of Run again: its work is kept.
export const leaveSet = /** @type {HTMLButtonElement} */ (byId('leave-set'));
const copy = byId('copy');
const tryIt = byId('try');
const linkControl = /** @type {HTMLAnchorElement} */ (byId('link'));
export const tryButtons = {
  newExercise: /** @type {HTMLButtonElement} */ (byId('new-exercise')),
  nextExercise: /** @type {HTMLButtonElement} */ (byId('next-exercise')),
  nextLevel: /** @type {HTMLButtonElement} */ (byId('next-level')),
};
// The finished sheet's own link, or '' when nothing was typed.
let sheetLink = '';
// The row's controls as last shown: every one of them, and what a try
// sheet's end offers next (Next level's level, or null).
/** @type {Set<HTMLElement>} */
const shown = new Set();
/** @type {{nextExercise: boolean, nextLevel: number | null, free: boolean}} */
let offered = {nextExercise: false, nextLevel: null, free: true};

// A control of the row shown or hidden, and held so.
/**
 * @param {HTMLElement} control
 * @param {boolean} visible
 */
function put(control, visible) {
  control.hidden = !visible;
  if (visible) {
    shown.add(control);
  } else {
    shown.delete(control);
  }
}

/**
 * @param {string} words
 * @param {string} [detail]
 */
export function say(words, detail) {
  statusLine.textContent = words;
  if (detail) {
    const small = document.createElement('small');
    small.textContent = detail;
    statusLine.append(' ', small);
  }
}

// How a run ended, in plain words; the status itself for those who want it.
/** @param {number} status */
function endWords(status) {
  if (status === 0) {
    return 'Finished.';
  }
  if (status === 1) {
    return 'These numbers could not be worked; the message above says why.';
  }
  if (status === 130) {
    return 'The run was stopped.';
  }
  return 'The run ended.';
}

/** @param {number} status */
function exitDetail(status) {
  return 'Exit status ' + status + '.';
}

// An earlier sheet's end line.
/** @param {number} status */
export function words(status) {
  return endWords(status) + ' ' + exitDetail(status);
}

// ownWords: the page's own, where the run did not end by itself; typed:
// what was sent to the program, for the sheet's link; empty: whether
// the sheet has no text to copy; tryable: whether it was worked, so that
// a try sheet can be made of it.
/**
 * @param {number} status
 * @param {string | undefined} ownWords
 * @param {string} typed
 * @param {boolean} empty
 * @param {boolean} tryable
 */
export function show(status, ownWords, typed, empty, tryable) {
  say(ownWords || endWords(status), exitDetail(status));
  put(again, true);
  put(copy, !empty);
  put(tryIt, tryable);
  sheetLink = router.sheetLink(typed || '');
  put(linkControl, sheetLink !== '');
  if (sheetLink !== '') {
    linkControl.href = sheetLink;
  }
}

// A new run starts: what belonged to the last one goes at once, the
// link's address among it.  The controls themselves go two frames after
// the focus has left Run again for the line: a browser tells assistive
// technology of a focus change in its next frame, and told first that
// the focused button and those beside it changed, a screen reader (Orca
// in Firefox) loses the focus and stays in browse mode, where what is
// typed next moves about the page instead of reaching the line.  A run
// that ends meanwhile keeps them, and so does a try sheet begun meanwhile
// (try/ shows its own).  now: at once, where the focus has
// already gone elsewhere (to a try sheet's first blank).
/** @param {boolean} [now] */
export function hide(now) {
  statusLine.textContent = '';
  note.textContent = '';
  linkControl.removeAttribute('href');
  sheetLink = '';
  function hideControls() {
    for (const control of [again, copy, tryIt, linkControl]) {
      put(control, false);
    }
  }
  if (!now && document.activeElement !== again && shown.has(again)) {
    onceTold(() => {
      if (!state.runAt('ended') && state.screen() !== 'try') {
        hideControls();
      }
    });
  } else {
    hideControls();
  }
}

// The finished sheet's own link, or ''.
export function link() {
  return sheetLink;
}

// Run again focused, without scrolling: the view keeps it in sight.
export function focusAgain() {
  again.focus({preventScroll: true});
}

// A try sheet's controls: Run again and New exercise, or in a class set
// (free false: a student leaves it only on purpose) Leave the set; Next
// exercise where the set has more, Next level with the level it opens.
// fresh: whether New exercise is offered with Run again (not in practice,
// whose end offers its own next sheet).
/**
 * @param {boolean} nextExercise
 * @param {number | null} nextLevel
 * @param {boolean} [free]
 * @param {boolean} [fresh]
 */
export function showTryControls(nextExercise, nextLevel, free = true, fresh = free) {
  offered = {nextExercise, nextLevel, free};
  put(again, free);
  put(leaveSet, !free);
  put(tryButtons.newExercise, free && fresh);
  put(tryButtons.nextExercise, nextExercise);
  put(tryButtons.nextLevel, nextLevel !== null);
  if (nextLevel !== null) {
    tryButtons.nextLevel.textContent = nextLevelWords(nextLevel);
  }
}

/** @param {number} level */
function nextLevelWords(level) {
  return 'Next level: ' + level;
}

// Run again alone: the way from an answer key to a run.
export function showAgainAlone() {
  hideTryControls();
  put(again, true);
}

export function hideTryControls() {
  offered = {nextExercise: false, nextLevel: null, free: true};
  for (const button of [...Object.values(tryButtons), leaveSet]) {
    put(button, false);
  }
}

// The way out of the try sheet on the page: Run again, or a class set's
// Leave the set.
export function wayOut() {
  return offered.free ? again : leaveSet;
}

// The row's controls now shown, for keeping the lowest in view.
export function shownControls() {
  return [...shown];
}

// The end of a try sheet: the control of what comes next (Next level,
// else Next exercise, else New exercise) takes the focus; returns what
// the status line says follows.
export function focusNextTry() {
  const [next, name] = offered.nextLevel !== null ? [tryButtons.nextLevel, nextLevelWords(offered.nextLevel)]
    : offered.nextExercise ? [tryButtons.nextExercise, 'Next exercise'] : [tryButtons.newExercise, 'New exercise'];
  const words = 'Try sheet done. Next: ' + name + ', or ' + (offered.free ? 'Run again' : 'Leave the set') + '.';
  say(words);
  next.focus();
  return words;
}
