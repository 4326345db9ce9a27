// The page as a cooked terminal for one run of the program at a time.
//
// For tests and for people alike:
//   #transcript   the run's text in order: what the user typed in elements
//                 of class "typed", standard error in elements of class
//                 "stderr", everything else standard output as written
//   #line         the input line
//   body.dataset.state       "loading", "running", "input" (the program
//                            waits for a line), "key" (the closing key
//                            wait) or "ended"
//   body.dataset.exitStatus  the run's exit status, once ended
'use strict';

(function () {
  var body = document.body;
  var transcript = document.getElementById('transcript');
  var line = document.getElementById('line');
  var statusLine = document.getElementById('status');
  var again = document.getElementById('again');
  var encoder = new TextEncoder();
  var current = null; // the run on the page

  // Keys that only modify others: on their own they do not end the wait.
  var modifiers = new Set([
    'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper',
    'CapsLock', 'NumLock', 'ScrollLock', 'Fn', 'FnLock', 'Symbol', 'SymbolLock', 'Dead',
  ]);

  // Ctrl+C with interrupt at a terminal is SIGINT: the run ends with this.
  var interruptedStatus = 130;

  function setState(state) {
    body.dataset.state = state;
  }

  // Text at the end of the transcript; kind is null for standard output,
  // or the class of the element that holds it.  Text of the same kind as
  // the last piece joins it.
  function append(text, kind) {
    if (text === '') {
      return;
    }
    var last = transcript.lastChild;
    if (kind === null) {
      if (last && last.nodeType === Node.TEXT_NODE) {
        last.appendData(text);
      } else {
        transcript.appendChild(document.createTextNode(text));
      }
    } else if (last && last.nodeType === Node.ELEMENT_NODE && last.className === kind) {
      last.textContent += text;
    } else {
      var span = document.createElement('span');
      span.className = kind;
      span.textContent = text;
      transcript.appendChild(span);
    }
    transcript.scrollTop = transcript.scrollHeight;
  }

  function Run() {
    this.lines = []; // standard input typed but not read yet, a line each
    this.endOfInput = false; // Ctrl+D on an empty line, not yet read
    this.pendingRead = null;
    this.pendingKey = null;
    this.over = false;
    this.decoders = {1: new TextDecoder(), 2: new TextDecoder()};
  }

  // What the program's instance calls (web/terminal.js).
  Run.prototype.terminal = function () {
    var run = this;
    return {
      write: function (fd, bytes) {
        if (!run.over) {
          append(run.decoders[fd].decode(bytes, {stream: true}), fd === 2 ? 'stderr' : null);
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
        if (run.lines.length > 0 || line.value !== '') {
          run.lines = [];
          line.value = '';
          done();
          return;
        }
        run.pendingKey = done;
        setState('key');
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
      setState('input');
      return;
    }
    this.pendingRead = null;
    setState('running');
    read.done(bytes);
  };

  // A line for standard input, echoed into the transcript as typed.
  Run.prototype.give = function (text) {
    append(text, 'typed');
    this.lines.push(encoder.encode(text));
    this.serveRead();
  };

  Run.prototype.giveEnd = function () {
    this.endOfInput = true;
    this.serveRead();
  };

  // One key or tap ends the wait once; what else the same gesture brings
  // (an on-screen keyboard's text after its keydown) finds it over.
  Run.prototype.pressKey = function () {
    var done = this.pendingKey;
    if (!done) {
      return;
    }
    this.pendingKey = null;
    setState('running');
    done();
  };

  Run.prototype.finish = function (status) {
    if (this.over) {
      return;
    }
    this.over = true;
    this.pendingRead = null;
    this.pendingKey = null;
    if (current !== this) {
      return;
    }
    line.value = '';
    body.dataset.exitStatus = String(status);
    setState('ended');
    statusLine.textContent = 'The run has ended with exit status ' + status +
      '. Press Enter or the button to run again.';
    again.hidden = false;
  };

  Run.prototype.fail = function (error) {
    this.finish(1);
    statusLine.textContent = 'The program could not run in this browser: ' + error +
      '. Press Enter or the button to try again.';
  };

  function startRun() {
    var run = new Run();
    current = run;
    transcript.textContent = '';
    statusLine.textContent = '';
    again.hidden = true;
    delete body.dataset.exitStatus;
    setState('loading');
    /* global createModpowSheet */
    createModpowSheet({terminal: run.terminal()})
      .then(function (instance) {
        if (run.over) {
          return null;
        }
        setState('running');
        return instance.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true});
      })
      .then(function (status) {
        if (status !== null) {
          run.finish(status);
        }
      }, function (error) {
        run.fail(error);
      });
  }

  // Takes the pasted text line by line: each whole line goes to the
  // program in order, and what follows the last line break stays on the
  // input line.
  line.addEventListener('paste', function (event) {
    var run = current;
    if (!run || run.over || body.dataset.state === 'key' || !event.clipboardData) {
      return;
    }
    event.preventDefault();
    var text = event.clipboardData.getData('text/plain');
    var start = line.selectionStart === null ? line.value.length : line.selectionStart;
    var end = line.selectionEnd === null ? line.value.length : line.selectionEnd;
    var parts = (line.value.slice(0, start) + text + line.value.slice(end)).split('\n');
    // The rest is on the line before the program goes on, as typed-ahead
    // text would be.
    line.value = parts.pop();
    parts.forEach(function (part) {
      run.give(part + '\n');
    });
  });

  // Ctrl+C copies when text is selected, as in a terminal window.
  function hasSelection() {
    var selected = window.getSelection && String(window.getSelection()) !== '';
    return selected || line.selectionStart !== line.selectionEnd;
  }

  function onKeyWhileWaiting(run, event) {
    if (event.isComposing || modifiers.has(event.key)) {
      return;
    }
    event.preventDefault();
    run.pressKey();
  }

  function onKeyWhileRunning(run, event) {
    var key = event.key;
    var ctrlOnly = event.ctrlKey && !event.altKey && !event.metaKey;
    if (event.isComposing) {
      return;
    }
    if (key === 'Enter') {
      event.preventDefault();
      var text = line.value;
      line.value = '';
      run.give(text + '\n');
    } else if (ctrlOnly && (key === 'd' || key === 'D')) {
      // Ctrl+D sends the line as it stands, without a line break; on an
      // empty line that is the end of input.
      event.preventDefault();
      var partial = line.value;
      line.value = '';
      if (partial === '') {
        run.giveEnd();
      } else {
        run.give(partial);
      }
    } else if (ctrlOnly && (key === 'c' || key === 'C') && !hasSelection()) {
      event.preventDefault();
      line.value = '';
      append('^C', 'typed');
      run.finish(interruptedStatus);
    }
  }

  document.addEventListener('keydown', function (event) {
    var run = current;
    var state = body.dataset.state;
    if (state === 'ended') {
      if (event.key === 'Enter' && !event.isComposing && event.target !== again) {
        event.preventDefault();
        startRun();
      }
    } else if (state === 'key') {
      onKeyWhileWaiting(run, event);
    } else if (run && !run.over) {
      onKeyWhileRunning(run, event);
    }
  });

  // On-screen keyboards may report a key as "Unidentified" and deliver
  // only the text: typing anything on the line ends the wait too.
  line.addEventListener('input', function () {
    if (body.dataset.state === 'key') {
      line.value = '';
      current.pressKey();
    }
  });

  // A tablet has no keys until its keyboard is up: a tap ends the wait
  // (browsers make a click of it), as does a click.
  transcript.addEventListener('click', function () {
    if (body.dataset.state === 'key') {
      current.pressKey();
    }
  });

  again.addEventListener('click', function () {
    if (body.dataset.state === 'ended') {
      startRun();
      line.focus();
    }
  });

  line.focus();
  startRun();
})();
