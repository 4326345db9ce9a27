// The program's instances: each made from the module that load.js
// compiled once, with a terminal of the page's (web/emscripten/terminal.js
// calls it), and its main run.

/**
 * @typedef {object} Terminal what the program's instance calls for its standard streams and key wait
 * @property {(fd: number, bytes: Uint8Array) => void} write
 * @property {(max: number, done: (bytes: Uint8Array) => void) => void} read
 * @property {(done: () => void) => void} waitForKey
 */

// The runtime's hook for making its instance.  A failure here never
// reaches the runtime's own promise, so fail() is told of it.
/**
 * @param {(error: unknown) => void} fail
 * @param {boolean} marked whether the page's timings mark it (a run on the page)
 */
export function instantiateWith(fail, marked) {
  /**
   * @param {WebAssembly.Imports} imports
   * @param {(instance: WebAssembly.Instance) => void} receive
   */
  return function (imports, receive) {
    /** @type {Promise<WebAssembly.Module>} */ (modpowProgram).then((module) => {
      receive(new WebAssembly.Instance(module, imports));
      if (marked) {
        performance.mark('modpow:instantiated');
      }
    }).catch(fail);
    return {}; // the exports come later, through receive
  };
}

// The program's main run on an instance: resolves to its exit status.
/** @param {{ccall: (name: string, returns: string, types: string[], args: unknown[], options: object) => Promise<number>}} instance */
export function runMain(instance) {
  return instance.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true});
}

// The page's own words where the program could not be started: the
// browser's doing, not the numbers'.
/** @param {unknown} error */
export function cannotStart(error) {
  modpowCannotRun('The program could not be started: ' + String(error).replace(/\.$/, '') + '.');
}
