// A run's life: one instance of the program from its start to its exit
// status, served by the page as a cooked terminal: standard input a line at
// a time, standard output and error as written, and the closing key wait.

import * as sheetRows from './rows.js';
import * as view from './view.js';

var encoder = new TextEncoder();
var current = null; // the run on the page

// Ctrl+C with interrupt at a terminal is SIGINT: the run ends with this.
var interruptedStatus = 130;

function Run() {
  this.lines = []; // standard input typed but not read yet, a line each
  this.sent = ''; // everything sent to standard input, for the sheet's link
  this.endOfInput = false; // Ctrl+D on an empty line, not yet read
  this.pendingRead = null;
  this.pendingKey = null;
  this.waitEnded = false; // from here on, nothing typed is the run's
  this.over = false;
  this.decoders = {1: new TextDecoder(), 2: new TextDecoder()};
}

// What the program's instance calls (web/emscripten/terminal.js).
Run.prototype.terminal = function () {
  var run = this;
  return {
    write: function (fd, bytes) {
      if (!run.over) {
        view.append(run.decoders[fd].decode(bytes, {stream: true}), fd === 2 ? 'stderr' : null);
      }
    },
    read: function (max, done) {
      if (run.over) {
        return; // ended by the page: never resumed
      }
      run.pendingRead = {max: max, done: done};
      run.serveRead();
    },
    waitForKey: function (done) {
      if (run.over) {
        return;
      }
      // A key typed before the wait began ends it at once, as at a
      // terminal: a line not read yet, or text still on the input line.
      if (run.lines.length > 0 || view.line.value !== '') {
        run.lines = [];
        view.line.value = '';
        run.waitEnded = true;
        done();
        return;
      }
      run.pendingKey = done;
      view.waiting();
    },
  };
};

// Gives the waiting read what there is: at most one line, as a cooked
// terminal does, or the end of input.
Run.prototype.serveRead = function () {
  var read = this.pendingRead;
  if (!read) {
    return;
  }
  var bytes;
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
    view.setState('input');
    return;
  }
  this.pendingRead = null;
  view.setState('running');
  read.done(bytes);
};

// Text for standard input, echoed into the transcript as sent.
Run.prototype.give = function (text) {
  view.append(text, 'typed');
  this.sent += text;
  this.lines.push(encoder.encode(text));
  this.serveRead();
};

Run.prototype.giveEnd = function () {
  this.endOfInput = true;
  this.serveRead();
};

// Ends the key wait, once; false when the run is not waiting for a key.
Run.prototype.pressKey = function () {
  var done = this.pendingKey;
  if (!done) {
    return false;
  }
  this.pendingKey = null;
  this.waitEnded = true;
  view.setState('running');
  done();
  return true;
};

Run.prototype.interrupt = function () {
  view.append('^C', 'typed');
  this.finish(interruptedStatus);
};

Run.prototype.finish = function (status, words) {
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
};

Run.prototype.fail = function (error) {
  this.finish(1, 'The program could not run in this browser: ' + error + '.');
};

// The program could not be compiled or started: the browser's doing, not
// the numbers', so the page says so rather than end a run.
Run.prototype.cannotStart = function (error) {
  if (this.over) {
    return;
  }
  this.over = true;
  modpowCannotRun('The program could not be started: ' + String(error).replace(/\.$/, '') + '.');
};

// Accepts what is typed: a run that has not reached the end of its key
// wait.
Run.prototype.takesInput = function () {
  return !this.over && !this.waitEnded;
};

// The runtime's hook for making its instance: from the module that the
// page compiled once (web/page/load.js).  A failure here never reaches the
// runtime's own promise, so it ends the run itself.
function instantiate(run) {
  return function (imports, receive) {
    modpowProgram.then(function (module) {
      receive(new WebAssembly.Instance(module, imports));
      performance.mark('modpow:instantiated');
    }).catch(function (error) {
      run.cannotStart(error);
    });
    return {}; // the exports come later, through receive
  };
}

function start() {
  var run = new Run();
  current = run;
  view.newSheet();
  createModpowSheet({terminal: run.terminal(), instantiateWasm: instantiate(run)})
    .then(function (instance) {
      if (run.over) {
        return null;
      }
      view.setState('running');
      performance.mark('modpow:main');
      return instance.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true});
    }, function (error) {
      run.cannotStart(error);
      return null;
    })
    .then(function (status) {
      if (status !== null) {
        run.finish(status);
      }
    }, function (error) {
      run.fail(error);
    });
  return run;
}

// The program's own sheet for an exercise, worked out of sight, as a run
// on the page works it: the numbers typed one a line (and echoed, as
// typed), the closing key given at once.  Resolves to {sheet, status},
// sheet an element holding the sheet's rows; rejects where the program
// cannot run.  A try sheet is made from it and it is shown once the try
// sheet is done.
function workOutOfSight(numbers) {
  var sheet = document.createElement('div');
  var decoders = {1: new TextDecoder(), 2: new TextDecoder()};
  var input = numbers.map(function (number) {
    return encoder.encode(number + '\n');
  });
  var terminal = {
    write: function (fd, bytes) {
      sheetRows.append(sheet, decoders[fd].decode(bytes, {stream: true}), fd === 2 ? 'stderr' : null);
    },
    read: function (max, done) {
      var bytes = input.length > 0 ? input[0] : new Uint8Array(0);
      if (bytes.length > max) {
        input[0] = bytes.subarray(max);
        bytes = bytes.subarray(0, max);
      } else {
        input.shift();
      }
      sheetRows.append(sheet, new TextDecoder().decode(bytes), 'typed');
      done(bytes);
    },
    waitForKey: function (done) {
      done();
    },
  };
  return new Promise(function (resolve, reject) {
    function instantiate(imports, receive) {
      modpowProgram.then(function (module) {
        receive(new WebAssembly.Instance(module, imports));
      }).catch(reject);
      return {};
    }
    createModpowSheet({terminal: terminal, instantiateWasm: instantiate}).then(function (instance) {
      return instance.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true});
    }).then(function (status) {
      resolve({sheet: sheet, status: status});
    }, reject);
  });
}

// The run on the page, or null before the first.
function currentRun() {
  return current;
}

export {start, currentRun as current, workOutOfSight};
