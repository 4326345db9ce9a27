// Runs as soon as the parser has the program's bytes, before the runtime
// and the page's script: the WebAssembly, carried in the page compressed
// (raw deflate) and in base64 inside an element that no script parser
// reads, is decoded and expanded by the browser's own decompressor while
// the browser goes on with the rest of the page, then compiled.  Every run
// instantiates this one compiled module.
// The marks (performance.mark, "modpow:...") time the page's start for
// bench/web.mjs; nothing shows them.
// Below the page's floor (what the README names), or when the program
// cannot be compiled or started, the page says so in plain words instead:
// modpowCannotRun(detail).  This script is written for old browsers too,
// so that they get that word rather than a script error and an empty box.
function modpowCannotRun(detail) {
  'use strict';
  document.body.setAttribute('data-state', 'unsupported');
  var status = document.getElementById('status');
  status.textContent = 'This browser cannot run the sheet. Open this page in a current browser ' +
    '(Chrome or Edge 103, Firefox 113, Safari 16.4, or any later version), ' +
    'or use the modpow-sheet program at a console.';
  var small = document.createElement('small');
  small.textContent = detail;
  status.appendChild(document.createTextNode(' '));
  status.appendChild(small);
  document.getElementById('line').disabled = true;
}

// What the page needs of the browser and this one lacks, by name.
function modpowMissing() {
  'use strict';
  var missing = [];
  function has(name, works) {
    try {
      if (!works()) {
        missing.push(name);
      }
    } catch (error) {
      missing.push(name);
    }
  }
  has('WebAssembly', function () {
    return typeof WebAssembly === 'object' && typeof WebAssembly.Module === 'function' &&
      typeof WebAssembly.Instance === 'function';
  });
  has('DecompressionStream (deflate-raw)', function () {
    return typeof DecompressionStream === 'function' && !!new DecompressionStream('deflate-raw');
  });
  has('TextDecoder and TextEncoder', function () {
    return typeof TextDecoder === 'function' && typeof TextEncoder === 'function';
  });
  has('Promise', function () {
    return typeof Promise === 'function';
  });
  return missing;
}

var modpowProgram = (function () {
  'use strict';
  var missing = modpowMissing();
  if (missing.length > 0) {
    modpowCannotRun('Missing: ' + missing.join(', ') + '.');
    return null;
  }
  performance.mark('modpow:script');
  var text = document.getElementById('program').textContent;
  var packed;
  if (Uint8Array.fromBase64) {
    packed = Uint8Array.fromBase64(text);
  } else {
    var binary = atob(text);
    packed = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) {
      packed[i] = binary.charCodeAt(i);
    }
  }
  var inflate = new DecompressionStream('deflate-raw');
  var writer = inflate.writable.getWriter();
  writer.write(packed);
  writer.close();
  // The expanded pieces are taken as they come, each in a microtask: the
  // module is there before the parser goes on to the next script, where a
  // Response's arrayBuffer() would only give it a task or two later.
  var reader = inflate.readable.getReader();
  var pieces = [];
  var size = 0;
  function take(piece) {
    if (!piece.done) {
      pieces.push(piece.value);
      size += piece.value.length;
      return reader.read().then(take);
    }
    var bytes = new Uint8Array(size);
    var at = 0;
    pieces.forEach(function (part) {
      bytes.set(part, at);
      at += part.length;
    });
    performance.mark('modpow:decoded');
    // Compiled at once, on this thread: for a module this small that is
    // quicker than the round trip of an asynchronous compile.
    var module = new WebAssembly.Module(bytes);
    performance.mark('modpow:compiled');
    return module;
  }
  var program = reader.read().then(take);
  // A refused compile is the page's to report, when a run asks for the
  // program (web/page/run/run.js), not the console's as an unhandled rejection.
  program.catch(function () {});
  return program;
})();
