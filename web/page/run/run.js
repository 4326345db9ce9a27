// A run's life: one instance of the program from its start to its exit
// status, served by the page as a cooked terminal: standard input a line at
// a time, standard output and error as written, and the closing key wait.

import * as state from '../state.js';
import * as runEnd from '../view/run-end.js';
import * as view from '../view/view.js';
import {cannotStart, instantiateWith, runMain} from './program.js';

/** @typedef {import('./program.js').Terminal} Terminal */

const encoder = new TextEncoder();

// Ctrl+C with interrupt at a terminal is SIGINT: the run ends with this.
const interruptedStatus = 130;

export class Run {
  constructor() {
    /** @type {Uint8Array[]} standard input typed but not read yet, a line each */
    this.lines = [];
    this.sent = ''; // everything sent to standard input, for the sheet's link
    this.endOfInput = false; // Ctrl+D on an empty line, not yet read
    /** @type {{max: number, done: (bytes: Uint8Array) => void} | null} */
    this.pendingRead = null;
    /** @type {(() => void) | null} */
    this.pendingKey = null;
    this.waitEnded = false; // from here on, nothing typed is the run's
    this.over = false;
    this.decoders = {out: new TextDecoder(), err: new TextDecoder()};
  }

  // What the program's instance calls (web/emscripten/terminal.js).
  /** @returns {Terminal} */
  terminal() {
    return {
      write: (fd, bytes) => {
        if (!this.over) {
          const kind = fd === 2 ? 'err' : 'out';
          view.append(this.decoders[kind].decode(bytes, {stream: true}), kind);
        }
      },
      read: (max, done) => {
        if (this.over) {
          return; // ended by the page: never resumed
        }
        this.pendingRead = {max, done};
        this.serveRead();
      },
      waitForKey: (done) => {
        if (this.over) {
          return;
        }
        // A key typed before the wait began ends it at once, as at a
        // terminal: a line not read yet, or text still on the input line.
        if (this.lines.length > 0 || view.line.value !== '') {
          this.lines = [];
          view.line.value = '';
          this.waitEnded = true;
          done();
          return;
        }
        this.pendingKey = done;
        view.waiting();
      },
    };
  }

  // Gives the waiting read what there is: at most one line, as a cooked
  // terminal does, or the end of input.
  serveRead() {
    const read = this.pendingRead;
    if (!read) {
      return;
    }
    let bytes;
    if (this.lines.length > 0) {
      bytes = this.lines[0];
      if (bytes.length > read.max) {
        this.lines[0] = bytes.subarray(read.max);
        bytes = bytes.subarray(0, read.max);
      } else {
        this.lines.shift();
      }
    } else if (this.endOfInput) {
      this.endOfInput = false;
      bytes = new Uint8Array(0);
    } else {
      state.setRun('input');
      return;
    }
    this.pendingRead = null;
    state.setRun('running');
    read.done(bytes);
  }

  // Text for standard input, echoed into the transcript as sent.
  /** @param {string} text */
  give(text) {
    view.append(text, 'typed');
    this.sent += text;
    this.lines.push(encoder.encode(text));
    this.serveRead();
  }

  giveEnd() {
    this.endOfInput = true;
    this.serveRead();
  }

  // Ends the key wait, once; false when the run is not waiting for a key.
  pressKey() {
    const done = this.pendingKey;
    if (!done) {
      return false;
    }
    this.pendingKey = null;
    this.waitEnded = true;
    state.setRun('running');
    done();
    return true;
  }

  interrupt() {
    view.append('^C', 'typed');
    this.finish(interruptedStatus);
  }

  /**
   * @param {number} status
   * @param {string} [words] the page's own, where the run did not end by itself
   */
  finish(status, words) {
    if (this.over) {
      return;
    }
    this.over = true;
    this.pendingRead = null;
    this.pendingKey = null;
    if (current === this) {
      view.line.value = '';
      view.ended(status, words, this.sent);
    }
  }

  /** @param {unknown} error */
  fail(error) {
    this.finish(1, 'The program could not run in this browser: ' + error + '.');
  }

  // The program could not be compiled or started: the browser's doing, not
  // the numbers', so the page says so rather than end a run.
  /** @param {unknown} error */
  cannotStart(error) {
    if (this.over) {
      return;
    }
    this.over = true;
    cannotStart(error);
  }

  // Accepts what is typed: a run that has not reached the end of its key
  // wait.
  takesInput() {
    return !this.over && !this.waitEnded;
  }
}

/** @type {Run | null} the run on the page */
let current = null;

export function start() {
  const run = new Run();
  current = run;
  view.newSheet();
  createModpowSheet({terminal: run.terminal(), instantiateWasm: instantiateWith((error) => run.cannotStart(error), true)})
    .then((instance) => {
      if (run.over) {
        return null;
      }
      state.setRun('running');
      performance.mark('modpow:main');
      return runMain(instance);
    }, (error) => {
      run.cannotStart(error);
      return null;
    })
    .then((status) => {
      if (status !== null) {
        run.finish(status);
      }
    }, (error) => {
      run.fail(error);
    });
  return run;
}

// The page from a run on to another screen: a run still going is
// stopped, and a finished one goes to the earlier sheets, as Run again
// does.
export function leave() {
  if (state.running() && current) {
    current.interrupt();
  }
  if (state.runAt('ended')) {
    view.newSheet();
    runEnd.hide(true);
  }
}

// The run on the page, or null before the first.
export function currentRun() {
  return current;
}
