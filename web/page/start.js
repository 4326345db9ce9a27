// The page's start: its controls bound, the address followed, and the
// first run.  This is the entry of the page's script: what it imports,
// and what they import in turn, is the order in which the page's modules
// run.

import * as student from './class/student.js';
import * as teach from './class/teach.js';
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
  } else if (trySheets.active() || answerKey.active() || teach.active() || student.active()) {
    trySheets.leave();
    answerKey.leave();
    teach.leave();
    student.leave();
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

teach.onMade(router.openTeach);
student.onStart(trySheets.openClass);

// The page in place of a run: an answer key, the teacher's page or a class
// link's name.
/** @param {router.Route} route */
function openInstead(route) {
  if (route.kind === 'key') {
    answerKey.open(route.link);
  } else if (route.kind === 'teach') {
    teach.open(route.settings);
  } else if (route.kind === 'class') {
    student.open(route.link);
  }
}

// A try link opens its try sheet; an exercise link's numbers wait to be
// offered on the line, and opened while a try sheet is on the page, it
// leaves that for a run.
router.onRoute((route) => {
  exercises.take(route.kind === 'sheet' ? route.numbers : []);
  const insteadShown = answerKey.active() || teach.active() || student.active();
  if (route.kind !== 'key') {
    answerKey.leave();
  }
  if (route.kind !== 'teach') {
    teach.leave();
  }
  if (route.kind !== 'class') {
    student.leave();
  }
  if (route.kind === 'try') {
    trySheets.openLink(route.link);
  } else if (route.kind === 'key' || route.kind === 'teach' || route.kind === 'class') {
    trySheets.leave();
    trySheets.leaveRun();
    openInstead(route);
  } else if (route.kind === 'sheet' && trySheets.active() || insteadShown) {
    // An exercise link leaves a try sheet for a run; any address but a
    // key's leaves a key (or the teacher's page, or a class's name) for one.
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
  } else if (first.kind === 'key' || first.kind === 'teach' || first.kind === 'class') {
    openInstead(first);
  } else {
    runs.start();
  }
}
