// Runs as soon as the parser has the program's bytes, before the runtime
// and the page's script: the WebAssembly, carried in the page compressed
// (raw deflate) and in base64 inside an element that no script parser
// reads, is decoded and expanded by the browser's own decompressor while
// the browser goes on with the rest of the page, then compiled.  Every run
// instantiates this one compiled module.
// The marks (performance.mark, "modpow:...") time the page's start for
// bench/web.mjs; nothing shows them.
// eslint-disable-next-line no-unused-vars
var modpowProgram = (function () {
  'use strict';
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
  return reader.read().then(take);
})();
