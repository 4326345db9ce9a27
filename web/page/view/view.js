// The view of the runs: the one place that ties the sheet's rows, keeping
// them in view, speaking, exercise links, the end of a run, the earlier
// sheets and a sheet's explanation together, for a run's life
// (run/run.js), the line discipline (run/line.js), try sheets and the
// page's start.  It holds the output of the run on the page, the one
// record its sheet is drawn from and read from.  What the view promises
// its tests and any automation is the page's test contract, in
// doc/development.md ("The web page for testers").

import * as output from '../common/sheet/output.js';
import {sheetOfRun} from '../common/sheet/read.js';
import {line, transcript} from '../elements.js';
import * as state from '../state.js';
import * as earlierSheets from './earlier.js';
import * as exercises from './exercise.js';
import * as explanation from './explain.js';
import * as keepInView from './in-view.js';
import * as runEnd from './run-end.js';
import * as sheetRows from './rows.js';
import * as speech from './speech.js';

/**
 * @typedef {import('../common/sheet/output.js').Output} Output
 * @typedef {import('../common/sheet/output.js').PieceKind} PieceKind
 * @typedef {import('../common/sheet/read.js').Sheet} Sheet
 * @typedef {{output: Output, sheet: Sheet | null, explained: HTMLElement | null, link: string}} Withheld
 *   a finished run taken off the page for a try sheet on its numbers
 */

export {line, transcript} from '../elements.js';
// Whether the page has asked for a line yet: its start ends there.
let asked = false;
// The run on the page: what it wrote and was sent.
let shown = output.emptyOutput();
// The finished sheet, read, and its explanation just after it, or null.
/** @type {Sheet | null} */
let sheet = null;
/** @type {HTMLElement | null} */
let explained = null;

state.onChange(() => {
  const input = state.runAt('input');
  if (input && !asked) {
    asked = true;
    performance.mark('modpow:prompt');
  }
  if (input) {
    speech.speak('');
  }
  exercises.offer(sentLines());
  keepInView.soon();
});

// Text of the run, as it comes.
/**
 * @param {string} text
 * @param {PieceKind} kind
 */
export function append(text, kind) {
  output.add(shown, text, kind);
  sheetRows.append(transcript, text, kind);
  if (kind !== 'typed') {
    speech.hold(text);
  }
  keepInView.soon();
}

// The closing key wait, and what finishes it.
export function waiting() {
  const words = 'Tap the sheet or press any key to finish.';
  state.setRun('key');
  runEnd.say(words);
  speech.speak(words);
}

// The finished sheet's explanation, or null.  It is the page's own reading
// of the program's sheet: whatever goes wrong in it, the run's end (Run
// again focused, nothing left to be spoken) goes on, without it.
/** @param {Sheet | null} read */
function explainedSheet(read) {
  try {
    return read && explanation.make(read);
  } catch (error) {
    console.error('modpow-sheet: the sheet could not be explained:', error);
    return null;
  }
}

// typed: what was sent to the program, for the sheet's link.
/**
 * @param {number} status
 * @param {string | undefined} words
 * @param {string} typed
 */
export function ended(status, words, typed) {
  state.setExitStatus(status);
  state.setRun('ended');
  // A sheet that was worked is offered its explanation, closed, just
  // after it and outside it, so that its text, its copy and its link
  // stay the program's own; and a try sheet on its numbers.
  sheet = sheetOfRun(shown, status);
  explained = explainedSheet(sheet);
  if (explained) {
    transcript.after(explained);
  }
  runEnd.show(status, words, typed, shown.pieces.length === 0, explained !== null);
  // The next step is Run again: in view, and focused without bringing
  // up an on-screen keyboard, so that the whole sheet can be read.  It is
  // described by the status, so a screen reader says how the run ended
  // as it names the button.
  speech.unsay();
  runEnd.focusAgain();
}

// The sheet on the page emptied, for a new run or a try sheet.
function emptied() {
  shown = output.emptyOutput();
  sheet = null;
  explained = null;
  sheetRows.empty(transcript);
  speech.unsay();
  state.setExitStatus(null);
}

// A new run's empty sheet; the finished one, if it has any text, goes to
// the end of the earlier sheets with its end line.
export function newSheet() {
  const status = state.exitStatus();
  if (shown.pieces.length > 0 && status !== null) {
    earlierSheets.keep(shown, explained, runEnd.words(status), runEnd.link());
  } else if (explained) {
    explained.remove();
  }
  emptied();
  runEnd.hide();
  line.value = '';
  state.setRun('loading');
}

// The finished sheet taken off the page, with its explanation and its
// link, for a try sheet on its numbers, which withholds it until it is
// done.
/** @returns {Withheld} */
export function withhold() {
  const taken = {output: shown, sheet, explained, link: runEnd.link()};
  if (explained) {
    explained.remove();
  }
  emptied();
  runEnd.hide(true);
  return taken;
}

// The finished run's sheet, read, or null.
export function finishedSheet() {
  return state.runAt('ended') ? sheet : null;
}

// The text of the sheet on the page, to copy.
export function sheetText() {
  return output.textOf(shown);
}

// What the student has sent in this run, a line each.
export function sentLines() {
  return output.typedLines(shown);
}
