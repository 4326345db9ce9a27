// The page's start: its controls bound, the address followed, and the
// first run.  This is the entry of the page's script: what it imports,
// and what they import in turn, is the order in which the page's modules
// run.

import * as teach from './class/teach.js';
import {byId, line} from './elements.js';
import * as router from './router.js';
import * as lineDiscipline from './run/line.js';
import * as screens from './screens.js';
import * as state from './state.js';
import * as trySheets from './try/set.js';
import {copyText} from './view/copy.js';
import * as earlierSheets from './view/earlier.js';
import * as runEnd from './view/run-end.js';
import * as view from './view/view.js';

const send = byId('send');

runEnd.again.addEventListener('click', screens.runAgain);
runEnd.leaveSet.addEventListener('click', screens.leaveSet);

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

earlierSheets.onCopy((text) => copyText(text));

byId('clear').addEventListener('click', () => {
  earlierSheets.clear();
  if (state.screen() === 'try' && state.current().step !== 'making') {
    trySheets.focus();
  } else if (state.runAt('ended')) {
    runEnd.again.focus();
  } else {
    line.focus();
  }
});

byId('try').addEventListener('click', () => {
  if (state.runAt('ended')) {
    trySheets.fromRun();
  }
});
runEnd.tryButtons.newExercise.addEventListener('click', trySheets.newExercise);
runEnd.tryButtons.nextLevel.addEventListener('click', trySheets.nextLevel);
runEnd.tryButtons.nextExercise.addEventListener('click', trySheets.nextExercise);

teach.onMade(router.openTeach);
router.onRoute(screens.follow);

// modpowProgram is load.js's: null where the browser cannot run the sheet.
if (modpowProgram) {
  screens.start(router.route());
}
