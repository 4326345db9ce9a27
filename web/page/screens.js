// The page's screens, a table: each kind of address the router reads
// opens one screen, and each screen says how it is entered (from the
// address) and left.  Which screen is up is the state's (state.js); what
// follows the address, Run again and the page's start all switch screens
// through here alone.  A new screen is an entry here, its route in
// router.js and its name in state.js.

import * as student from './class/student.js';
import * as practice from './practice/practice.js';
import * as teach from './class/teach.js';
import {line} from './elements.js';
import * as lineDiscipline from './run/line.js';
import * as router from './router.js';
import * as runs from './run/run.js';
import * as state from './state.js';
import * as answerKey from './try/key.js';
import * as trySheets from './try/set.js';
import * as exercises from './view/exercise.js';
import * as view from './view/view.js';

/**
 * @typedef {import('./router.js').Route} Route
 * @typedef {import('./state.js').Screen} Screen
 * @typedef {object} Entry
 * @property {(route: Route) => void} enter the screen put up for its route
 * @property {() => void} leave the screen taken off the page
 * @property {(route: Route) => boolean} stays whether it stays up when the address changes
 *   to a route of another screen
 * @property {boolean} named whether only an address opens it, so that Run again, leaving it,
 *   leaves its address too
 */

/** @type {Record<Route['kind'], Screen>} */
const screenOf = {sheet: 'run', none: 'run', try: 'try', key: 'answers', teach: 'teach', add: 'teach',
  class: 'name', practice: 'practice'};

// A screen that only its address opens: any other address leaves it, and
// Run again leaves its address too.
/**
 * @param {Entry['enter']} enter
 * @param {Entry['leave']} leave
 * @returns {Entry}
 */
function addressed(enter, leave) {
  return {enter, leave, stays: () => false, named: true};
}

/** @type {Record<Screen, Entry>} */
const screens = {
  // The run on the page: an exercise link's numbers are offered at its
  // prompts.  Left, a run still going is stopped and a finished one goes
  // to the earlier sheets.
  run: {
    enter: () => {
      line.focus();
      runs.start();
    },
    leave: runs.leave,
    stays: () => false,
    named: false,
  },
  // An address that names nothing leaves a try sheet where it is; an
  // exercise link leaves it for a run.
  try: {
    enter: (route) => route.kind === 'try' && trySheets.openLink(route.link),
    leave: trySheets.leave,
    stays: (route) => route.kind === 'none',
    named: false,
  },
  answers: addressed((route) => route.kind === 'key' && answerKey.open(route.link), answerKey.leave),
  // The teacher's page, of a class or none; or a result's address, whose
  // code goes into its class's table on this device.
  teach: addressed((route) => (route.kind === 'teach' ? teach.open(route.settings)
    : route.kind === 'add' && teach.openAdd(route.code)), teach.leave),
  name: addressed((route) => route.kind === 'class' && student.open(route.link), student.leave),
  // Practice: its sheets are try sheets, so that the screen up is then
  // the try sheets', which leaves practice as it leaves them.
  practice: addressed(practice.open, practice.leave),
};

// The address changed: its screen put up in place of the one up, or, for
// the run's own addresses while the run is up, the numbers offered.
/** @param {Route} route */
export function follow(route) {
  exercises.take(route.kind === 'sheet' ? route.numbers : []);
  const up = state.screen();
  const next = screenOf[route.kind];
  if (next === 'run' && (up === 'run' || screens[up].stays(route))) {
    exercises.offer(view.sentLines());
    return;
  }
  screens[up].leave();
  screens[next].enter(route);
}

// The page's first address: its screen put up.
/** @param {Route} route */
export function start(route) {
  exercises.take(route.kind === 'sheet' ? route.numbers : []);
  const next = screenOf[route.kind];
  if (next === 'run') {
    runs.start();
  } else {
    screens[next].enter(route);
  }
}

// Run again: the next run, from a finished one or in place of any other
// screen.
export function runAgain() {
  const up = state.screen();
  if (up !== 'run') {
    screens[up].leave();
    if (screens[up].named) {
      router.forget();
    }
    lineDiscipline.startNext();
  } else if (state.runAt('ended')) {
    lineDiscipline.startNext();
  }
}

// Leave the set, under a class set's try sheets: back to its name screen,
// saying what became of the work.
export function leaveSet() {
  const route = router.route();
  screens[state.screen()].leave();
  if (route.kind === 'class') {
    student.left(route.link);
  } else {
    follow(route);
  }
}
