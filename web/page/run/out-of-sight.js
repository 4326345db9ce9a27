// The program's own sheet for an exercise, worked out of sight, as a run
// on the page works it: the numbers typed one a line (and echoed, as
// typed), the closing key given at once.  A try sheet is made from it, and
// it is shown once the try sheet is done.

import * as output from '../common/sheet/output.js';
import {instantiateWith, runMain} from './program.js';

/** @typedef {{output: import('../common/sheet/output.js').Output, status: number}} Worked */

const encoder = new TextEncoder();

// Resolves to the run's output and exit status; rejects where the program
// cannot run.
/**
 * @param {string[]} numbers
 * @returns {Promise<Worked>}
 */
export function workOutOfSight(numbers) {
  const worked = output.emptyOutput();
  const decoders = {1: new TextDecoder(), 2: new TextDecoder()};
  const input = numbers.map((number) => encoder.encode(number + '\n'));
  const terminal = {
    /**
     * @param {number} fd
     * @param {Uint8Array} bytes
     */
    write(fd, bytes) {
      output.add(worked, decoders[fd === 2 ? 2 : 1].decode(bytes, {stream: true}), fd === 2 ? 'err' : 'out');
    },
    /**
     * @param {number} max
     * @param {(bytes: Uint8Array) => void} done
     */
    read(max, done) {
      let bytes = input.length > 0 ? input[0] : new Uint8Array(0);
      if (bytes.length > max) {
        input[0] = bytes.subarray(max);
        bytes = bytes.subarray(0, max);
      } else {
        input.shift();
      }
      output.add(worked, new TextDecoder().decode(bytes), 'typed');
      done(bytes);
    },
    /** @param {() => void} done */
    waitForKey(done) {
      done();
    },
  };
  return new Promise((resolve, reject) => {
    createModpowSheet({terminal, instantiateWasm: instantiateWith(reject, false)})
      .then(runMain)
      .then((status) => resolve({output: worked, status}), reject);
  });
}
