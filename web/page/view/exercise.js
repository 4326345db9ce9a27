// Exercise links on the page: an exercise handed out as the page's
// address (#sheet=7,123,221; the router reads it), its numbers put on the
// input line one a prompt, as a student types them at a console.

import {line} from '../elements.js';
import * as state from '../state.js';

// The numbers of an exercise from the page's address not yet put on the
// line, how many have been, and the last one put there.
/** @type {string[]} */
let pending = [];
let offered = 0;
let last = '';

// The numbers to offer from here on (none for an address that names no
// exercise).
/** @param {string[]} numbers */
export function take(numbers) {
  pending = numbers.slice();
  offered = 0;
}

// At a prompt with the line empty, the exercise's next number is put on
// it, and focused: the first at a run's first prompt, each next one once
// the one before has been sent as it was offered.  Nothing is sent until
// the student sends it.  A student who sends something else, or a run
// that ends before the numbers are used, leaves the rest unoffered.
// sent: the lines the student has sent in this run.
/** @param {string[]} sent */
export function offer(sent) {
  if (pending.length === 0) {
    return;
  }
  if (offered > 0 && (sent.length === 0 || sent.length === offered && sent[offered - 1] !== last)) {
    pending = [];
    return;
  }
  if (state.runAt('input') && line.value === '' && sent.length === offered) {
    last = /** @type {string} */ (pending.shift());
    line.value = last;
    offered++;
    line.focus();
  }
}
