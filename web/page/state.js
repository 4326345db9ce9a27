// The page's state, held here alone: which screen is up, where the run on
// the page is, and how the last run ended.  It is written from here to
// the page (body's data-state and data-exit-status), where the style and
// the page's tests read it, and never read back.  load.js, which runs
// before any module, writes "unsupported" itself where the browser cannot
// run the program at all.

/**
 * Which screen is up: run, the program's run on the page; try, a try sheet
 * (or a set of them); answers, an answer key; teach, the teacher's page;
 * name, a class link asking for the student's name; practice, practice
 * that adapts to the student, while its sheet is made (then a try sheet).
 * @typedef {'run' | 'try' | 'answers' | 'teach' | 'name' | 'practice'} Screen
 * Where the run is: loading, being made; running, the program working;
 * input, it reads a line; key, its closing key wait; ended, it is over.
 * @typedef {'loading' | 'running' | 'input' | 'key' | 'ended'} RunPhase
 * Where a screen other than the run is: making, its content being worked
 * out of sight; shown; done, a try sheet's every blank written.
 * @typedef {'making' | 'shown' | 'done'} Step
 * @typedef {{screen: Screen, run: RunPhase, step: Step}} PageState
 * The page's state as the page shows it (data-state): the run's phase on
 * the run screen, else the screen's own (try, tried, answers, teach,
 * name, practice), or loading while it is being made.
 * @typedef {RunPhase | 'try' | 'tried' | 'answers' | 'teach' | 'name' | 'practice'} Shown
 */

/** @type {PageState} */
let held = {screen: 'run', run: 'loading', step: 'shown'};
/** @type {number | null} */
let status = null;
/** @type {((now: PageState) => void)[]} */
const listeners = [];

/**
 * @param {PageState} now
 * @returns {Shown}
 */
function shownOf(now) {
  if (now.screen === 'run') {
    return now.run;
  }
  if (now.step === 'making') {
    return 'loading';
  }
  return now.screen === 'try' && now.step === 'done' ? 'tried' : now.screen;
}

/** @param {PageState} next */
function change(next) {
  held = next;
  document.body.dataset.state = shownOf(next);
  listeners.forEach((listener) => listener(next));
}

/** @returns {Readonly<PageState>} */
export function current() {
  return held;
}

// Which screen is up.
export function screen() {
  return held.screen;
}

// Whether the run screen is up with its run at this phase.
/** @param {RunPhase} phase */
export function runAt(phase) {
  return held.screen === 'run' && held.run === phase;
}

// The run's phase changed: its screen is the one up.
/** @param {RunPhase} phase */
export function setRun(phase) {
  change({screen: 'run', run: phase, step: 'shown'});
}

// Another screen up, or its step changed (a try sheet made, then done).
/**
 * @param {Exclude<Screen, 'run'>} next
 * @param {Step} [step]
 */
export function show(next, step = 'shown') {
  change({screen: next, run: held.run, step});
}

// Whether a run is going: the program working, reading or waiting.
export function running() {
  return held.screen === 'run' && ['running', 'input', 'key'].includes(held.run);
}

// listener(now), after each change.
/** @param {(now: PageState) => void} listener */
export function onChange(listener) {
  listeners.push(listener);
}

// How the last run ended, or null while none has.
export function exitStatus() {
  return status;
}

/** @param {number | null} next */
export function setExitStatus(next) {
  status = next;
  if (next === null) {
    delete document.body.dataset.exitStatus;
  } else {
    document.body.dataset.exitStatus = String(next);
  }
}
