// Runs inside the program's module scope, before the runtime.  The
// WebAssembly is inlined in the page, yet the runtime would first try to
// fetch it from its data: address, a connection that the page's policy
// refuses.  With fetch hidden from the runtime, it decodes the inlined
// bytes directly, and the page makes no request at all.
// eslint-disable-next-line no-unused-vars
var fetch;
