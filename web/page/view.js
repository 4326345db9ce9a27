// The view: what the page shows of the runs, the one place that ties the
// sheet's rows, keeping them in view, speaking, exercise links, the end of
// a run, copy, the earlier sheets and a sheet's explanation together for a run's life (run.js),
// the line discipline (line.js) and the page's start (start.js).  What the
// view promises its tests and any automation is the page's test contract,
// in doc/development.md ("The web page for testers").

import * as earlierSheets from './earlier.js';
import * as exercises from './exercise.js';
import * as explanation from './explain.js';
import * as keepInView from './in-view.js';
import * as runEnd from './run-end.js';
import * as sheetRows from './rows.js';
import * as speech from './speech.js';

var body = document.body;
var transcript = document.getElementById('transcript');
var line = /** @type {HTMLInputElement} */ (document.getElementById('line'));
var again = document.getElementById('again');
// Whether the page has asked for a line yet: its start ends there.
var asked = false;
// The finished sheet's explanation, just after it, or null.
var explained = null;

function state() {
  return body.dataset.state;
}

function setState(next) {
  if (next === 'input' && !asked) {
    asked = true;
    performance.mark('modpow:prompt');
  }
  body.dataset.state = next;
  if (next === 'input') {
    speech.speak('');
  }
  exercises.offer();
  keepInView.soon();
}

// Text of the run: kind "typed" (echoed input), "stderr", or null
// (standard output).
function append(text, kind) {
  sheetRows.append(transcript, text, kind);
  if (kind !== 'typed') {
    speech.hold(text);
  }
  keepInView.soon();
}

// The closing key wait, and what finishes it.
function waiting() {
  var words = 'Tap the sheet or press any key to finish.';
  setState('key');
  runEnd.say(words);
  speech.speak(words);
}

// The finished sheet's explanation, or null.  It is the page's own reading
// of the program's sheet: whatever goes wrong in it, the run's end (Run
// again focused, nothing left to be spoken) goes on, without it.
function explainedSheet() {
  try {
    return explanation.make(sheetRows.lines(transcript));
  } catch (error) {
    console.error('modpow-sheet: the sheet could not be explained:', error);
    return null;
  }
}

// typed: what was sent to the program, for the sheet's link.
function ended(status, words, typed) {
  body.dataset.exitStatus = String(status);
  setState('ended');
  // A sheet that was worked is offered its explanation, closed, just
  // after it and outside it, so that its text, its copy and its link
  // stay the program's own; and a try sheet on its numbers.
  explained = status === 0 ? explainedSheet() : null;
  if (explained) {
    transcript.after(explained);
  }
  runEnd.show(status, words, typed, transcript.textContent === '', explained !== null);
  // The next step is Run again: in view, and focused without bringing
  // up an on-screen keyboard, so that the whole sheet can be read.  It is
  // described by the status, so a screen reader says how the run ended
  // as it names the button.
  speech.unsay();
  again.focus({preventScroll: true});
}

// A new run's empty sheet; the finished one, if it has any text, goes to
// the end of the earlier sheets with its end line.
function newSheet() {
  if (transcript.firstChild && body.dataset.exitStatus !== undefined) {
    earlierSheets.keep(transcript, explained, runEnd.words(Number(body.dataset.exitStatus)), runEnd.link());
  } else if (explained) {
    explained.remove();
  }
  explained = null;
  transcript.textContent = '';
  speech.unsay();
  runEnd.hide();
  delete body.dataset.exitStatus;
  line.value = '';
  setState('loading');
}

// The finished sheet taken off the page, with its explanation and its
// link, for a try sheet on its numbers, which withholds it until it is
// done: {sheet, explained, link}, sheet an element holding its rows.
function withhold() {
  var sheet = document.createElement('div');
  while (transcript.firstChild) {
    sheet.appendChild(transcript.firstChild);
  }
  var taken = {sheet: sheet, explained: explained, link: runEnd.link()};
  if (explained) {
    explained.remove();
  }
  explained = null;
  delete body.dataset.exitStatus;
  speech.unsay();
  runEnd.hide(true);
  return taken;
}

export {transcript, line, state, setState, append, waiting, ended, newSheet, withhold};
export {clear as clearEarlier} from './earlier.js';
export {text as sheetText} from './rows.js';
export {copyText} from './copy.js';
