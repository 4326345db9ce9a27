// The line discipline: what each key, each piece of text and each
// composition on the input line means to the run on the page.
//
// While a run reads, the line is edited freely and Enter (or Send) sends it;
// Ctrl+D sends it without a line break, or ends the input when it is empty;
// Ctrl+C stops the run.  At the closing wait, any key that types or acts
// ends it, and so does text arriving on the line: on-screen keyboards often
// send their key as "Unidentified" and the text after it.  Nothing of the
// key that ends the wait (its text, a composition that it started, its
// auto-repeat or its release) is kept or reaches a later run.

import * as state from '../state.js';
import * as view from '../view/view.js';
import * as runs from './run.js';

const line = view.line;

// Keys that only modify others: on their own they do not end the wait.
const modifiers = new Set([
  'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper',
  'CapsLock', 'NumLock', 'ScrollLock', 'Fn', 'FnLock', 'Symbol', 'SymbolLock', 'Dead',
]);

// Keys that belong to the browser, not to the run, at the wait: its
// reload, full screen and developer tools, and back and forward.
const browserKeys = new Set(['F5', 'F11', 'F12']);

// The key that ended the wait, until it is released, another key goes
// down or a new run starts.
/** @type {{code: string, key: string} | null} */
let endingKey = null;
// The composition on the line: whether it began where nothing typed is
// the run's (at the wait, after it), and for which run.
/** @type {{run: import('./run.js').Run | null, stale: boolean} | null} */
let composition = null;

// Full-width digits and signs (what phone keyboards may give), the minus
// sign of typeset text and no-break spaces become the plain characters
// that the program reads.
/** @param {string} text */
function normalise(text) {
  return text.normalize('NFKC').replace(/\u2212/g, '-');
}

function takeLine() {
  const text = normalise(line.value);
  line.value = '';
  return text;
}

/**
 * @param {{code: string, key: string}} a
 * @param {{code: string, key: string}} b
 */
function sameKey(a, b) {
  return a.code && b.code ? a.code === b.code : a.key === b.key;
}

// Ctrl+C copies when text is selected, as in a terminal window.
function hasSelection() {
  const selected = window.getSelection && String(window.getSelection()) !== '';
  return selected || line.selectionStart !== line.selectionEnd;
}

/** @param {KeyboardEvent} event */
function ctrlOnly(event) {
  return event.ctrlKey && !event.altKey && !event.metaKey;
}

/**
 * @param {KeyboardEvent} event
 * @param {string} letter
 */
function isKey(event, letter) {
  return event.key === letter || event.key === letter.toUpperCase();
}

// What the browser does with the key at the wait: Ctrl and Meta
// combinations (print, find, zoom, reload, copy a selection), F5, F11, F12,
// and Alt with an arrow.  The terminal's own Ctrl+C (with nothing
// selected) and Ctrl+D stay keys, as at a console, and so does AltGr
// (Ctrl+Alt) with a character, which types it.
/** @param {KeyboardEvent} event */
function belongsToBrowser(event) {
  if (browserKeys.has(event.key)) {
    return true;
  }
  if (event.altKey && !event.ctrlKey && !event.metaKey && event.key.indexOf('Arrow') === 0) {
    return true;
  }
  if (!event.ctrlKey && !event.metaKey) {
    return false;
  }
  if (event.ctrlKey && event.altKey && !event.metaKey && Array.from(event.key).length === 1) {
    return false;
  }
  if (isKey(event, 'c') && hasSelection()) {
    return true;
  }
  return !(ctrlOnly(event) && (isKey(event, 'c') || isKey(event, 'd')));
}

// The next run, with nothing of the last one's keys pending; the line
// takes the focus before Run again goes.
function startNext() {
  endingKey = null;
  line.focus();
  runs.start();
}

// Enter, and the Send control: sends the line while the run reads, ends
// the wait, and starts the next run once this one has ended.
function enter() {
  const run = runs.currentRun();
  if (state.runAt('ended')) {
    startNext();
  } else if (state.runAt('key')) {
    run?.pressKey();
  } else if (run && run.takesInput()) {
    run.give(takeLine() + '\n');
  }
}

/**
 * @param {import('./run.js').Run} run
 * @param {KeyboardEvent} event
 */
function onKeyWhileWaiting(run, event) {
  if (event.isComposing || modifiers.has(event.key) || belongsToBrowser(event)) {
    return;
  }
  event.preventDefault();
  if (run.pressKey()) {
    endingKey = {code: event.code, key: event.key};
  }
}

/**
 * @param {import('./run.js').Run} run
 * @param {KeyboardEvent} event
 */
function onKeyWhileRunning(run, event) {
  if (event.isComposing) {
    return;
  }
  if (event.key === 'Enter') {
    event.preventDefault();
    enter();
  } else if (ctrlOnly(event) && isKey(event, 'd')) {
    // Ctrl+D sends the line as it stands, without a line break; on an
    // empty line that is the end of input.
    event.preventDefault();
    const partial = takeLine();
    if (partial === '') {
      run.giveEnd();
    } else {
      run.give(partial);
    }
  } else if (ctrlOnly(event) && isKey(event, 'c') && !hasSelection()) {
    event.preventDefault();
    line.value = '';
    run.interrupt();
  }
}

// First of all listeners: the auto-repeat and the release of the key that
// ended the wait go nowhere, and a held Enter never starts a run.
window.addEventListener('keydown', function (event) {
  if (event.repeat && (endingKey ? sameKey(event, endingKey) : state.runAt('ended') && event.key === 'Enter')) {
    event.preventDefault();
    event.stopImmediatePropagation();
  } else if (!event.repeat) {
    endingKey = null;
  }
}, true);

window.addEventListener('keyup', function (event) {
  if (endingKey && sameKey(event, endingKey)) {
    endingKey = null;
    event.preventDefault();
    event.stopImmediatePropagation();
  }
}, true);

// A focused button, link or disclosure (the help) takes its own Enter.
/** @param {KeyboardEvent} event */
function takesOwnEnter(event) {
  return event.key === 'Enter' && event.target instanceof Element && ['BUTTON', 'A', 'SUMMARY'].includes(event.target.tagName);
}

document.addEventListener('keydown', function (event) {
  const run = runs.currentRun();
  if (state.runAt('ended')) {
    if (event.key === 'Enter' && !event.isComposing && !takesOwnEnter(event)) {
      event.preventDefault();
      enter();
    }
  } else if (state.runAt('key')) {
    if (run) {
      onKeyWhileWaiting(run, event);
    }
  } else if (run && run.takesInput() && !takesOwnEnter(event)) {
    onKeyWhileRunning(run, event);
  }
});

// Text on the line at the wait ends it (an on-screen keyboard has no
// other way) and is not kept; after the wait, nothing on the line is the
// run's.
line.addEventListener('input', function () {
  const run = runs.currentRun();
  if (state.runAt('key')) {
    line.value = '';
    run?.pressKey();
  } else if (endingKey || !run || !run.takesInput()) {
    line.value = '';
  }
});

line.addEventListener('compositionstart', function () {
  const run = runs.currentRun();
  composition = {run: run, stale: state.runAt('key') || !run || !run.takesInput()};
});

// A composition that began at the wait or after it may end in a later
// run: its text is not that run's.
line.addEventListener('compositionend', function () {
  const run = runs.currentRun();
  if (composition && (composition.stale || composition.run !== run || !run || !run.takesInput())) {
    line.value = '';
  }
  composition = null;
});

// Takes the pasted text line by line: each whole line goes to the
// program in order, and what follows the last line break stays on the
// input line.
line.addEventListener('paste', function (event) {
  const run = runs.currentRun();
  if (!run || !run.takesInput() || state.runAt('key') || !event.clipboardData) {
    return;
  }
  event.preventDefault();
  const text = event.clipboardData.getData('text/plain');
  const start = line.selectionStart === null ? line.value.length : line.selectionStart;
  const end = line.selectionEnd === null ? line.value.length : line.selectionEnd;
  const parts = (line.value.slice(0, start) + text + line.value.slice(end)).split('\n');
  // The rest is on the line before the program goes on, as typed-ahead
  // text would be.
  line.value = parts.pop() || '';
  for (let i = 0; i < parts.length; i++) {
    // The program may reach its closing wait while the paste is given:
    // the next line is then a key typed ahead of it, which ends it at
    // once, as at a terminal, and nothing more of the paste is the run's.
    if (state.runAt('key')) {
      line.value = '';
      run.pressKey();
      return;
    }
    run.give(normalise(parts[i]) + '\n');
  }
});

// A tablet has no keys until its keyboard is up: a tap ends the wait
// (browsers make a click of it), as does a click.
view.transcript.addEventListener('click', function () {
  if (state.runAt('key')) {
    runs.currentRun()?.pressKey();
  }
});

export {enter, startNext};
