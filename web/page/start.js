// The page's start: its controls bound, the address followed, and the
// first run.  This is the entry of the page's script: what it imports,
// and what they import in turn, is the order in which the page's modules
// run.

import * as router from './router.js';
import * as lineDiscipline from './run/line.js';
import * as runs from './run/run.js';
import * as state from './state.js';
import * as answerKey from './try/key.js';
import * as trySheets from './try/set.js';
import {copyText} from './view/copy.js';
import * as earlierSheets from './view/earlier.js';
import * as exercises from './view/exercise.js';
import * as runEnd from './view/run-end.js';
import * as view from './view/view.js';

/** @param {string} id */
function byId(id) {
  return /** @type {HTMLElement} */ (document.getElementById(id));
}

const line = view.line;
const send = byId('send');

runEnd.again.addEventListener('click', () => {
  if (state.phase() === 'ended') {
    lineDiscipline.startNext();
  } else if (trySheets.active() || answerKey.active()) {
    trySheets.leave();
    answerKey.leave();
    lineDiscipline.startNext();
  }
});

// Send keeps the focus (and an on-screen keyboard) on the line: a tap or
// a click never takes it, and Send reached by keyboard gives it back, so
// that the next number typed reaches the line.
send.addEventListener('mousedown', (event) => {
  event.preventDefault();
});
send.addEventListener('click', () => {
  lineDiscipline.enter();
  if (document.activeElement === send) {
    line.focus();
  }
});

byId('copy').addEventListener('click', () => {
  copyText(view.sheetText());
});

// Each earlier sheet's own Copy control, heard through the document: a
// listener on the sheets would make a screen reader call every line of
// them clickable.
document.addEventListener('click', (event) => {
  const target = event.target;
  const button = target instanceof Element ? target.closest('#earlier .end .copy') : null;
  const text = button ? earlierSheets.textFor(button) : null;
  if (text !== null) {
    copyText(text);
  }
});

byId('clear').addEventListener('click', () => {
  earlierSheets.clear();
  if (trySheets.active()) {
    trySheets.focus();
  } else if (state.phase() === 'ended') {
    runEnd.again.focus();
  } else {
    line.focus();
  }
});

byId('try').addEventListener('click', () => {
  if (state.phase() === 'ended') {
    trySheets.fromRun();
  }
});
runEnd.tryButtons.newExercise.addEventListener('click', trySheets.newExercise);
runEnd.tryButtons.nextLevel.addEventListener('click', trySheets.nextLevel);
runEnd.tryButtons.nextExercise.addEventListener('click', trySheets.nextExercise);

// A try link opens its try sheet; an exercise link's numbers wait to be
// offered on the line, and opened while a try sheet is on the page, it
// leaves that for a run.
router.onRoute((route) => {
  exercises.take(route.kind === 'sheet' ? route.numbers : []);
  const keyShown = answerKey.active();
  if (route.kind !== 'key') {
    answerKey.leave();
  }
  if (route.kind === 'try') {
    trySheets.openLink(route.link);
  } else if (route.kind === 'key') {
    trySheets.leave();
    trySheets.leaveRun();
    answerKey.open(route.link);
  } else if (route.kind === 'sheet' && trySheets.active() || keyShown) {
    // An exercise link leaves a try sheet for a run; any address but a
    // key's leaves a key for one.
    trySheets.leave();
    line.focus();
    runs.start();
  } else {
    exercises.offer(view.sentLines());
  }
});

// modpowProgram is load.js's: null where the browser cannot run the sheet.
// A try link opens on its try sheet; any other page on a run.
const first = router.route();
exercises.take(first.kind === 'sheet' ? first.numbers : []);
if (modpowProgram) {
  if (first.kind === 'try') {
    trySheets.openLink(first.link);
  } else if (first.kind === 'key') {
    answerKey.open(first.link);
  } else {
    runs.start();
  }
}
