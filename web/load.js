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
  return new Response(inflate.readable).arrayBuffer().then(function (bytes) {
    performance.mark('modpow:decoded');
    // Compiled at once, on this thread: for a module this small that is
    // quicker than the round trip of an asynchronous compile.
    var module = new WebAssembly.Module(bytes);
    performance.mark('modpow:compiled');
    return module;
  });
})();
