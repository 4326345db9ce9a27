// The page's state: which part of a run or a try sheet the page is at,
// held here alone and written here alone to the page (body's data-state,
// data-exit-status), where the style and the page's tests read it.
// load.js, which runs before any module, writes "unsupported" itself
// where the browser cannot run the program at all.

/**
 * loading: a run or a try sheet being made; running: the program working;
 * input: it reads a line; key: its closing key wait; ended: the run is
 * over; try: a try sheet being written; tried: one done; answers: an
 * answer key on the page; teach: the teacher's page; name: a class link
 * asking for the student's name.
 * @typedef {'loading' | 'running' | 'input' | 'key' | 'ended' | 'try' | 'tried' | 'answers' | 'teach' | 'name'} Phase
 */

const body = document.body;
/** @type {((next: Phase) => void)[]} */
const listeners = [];

/** @returns {Phase} */
export function phase() {
  return /** @type {Phase} */ (body.dataset.state);
}

/** @param {Phase} next */
export function setPhase(next) {
  body.dataset.state = next;
  listeners.forEach((listener) => listener(next));
}

// Whether a run is going: the program working, reading or waiting.
export function running() {
  return ['running', 'input', 'key'].includes(phase());
}

// Whether a try sheet is being written or has just been done.
export function trying() {
  return phase() === 'try' || phase() === 'tried';
}

// listener(next), after each change.
/** @param {(next: Phase) => void} listener */
export function onPhase(listener) {
  listeners.push(listener);
}

// How the last run ended, or null while none has.
/** @returns {number | null} */
export function exitStatus() {
  const status = body.dataset.exitStatus;
  return status === undefined ? null : Number(status);
}

/** @param {number | null} status */
export function setExitStatus(status) {
  if (status === null) {
    delete body.dataset.exitStatus;
  } else {
    body.dataset.exitStatus = String(status);
  }
}
