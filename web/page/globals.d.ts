// The names that the page's modules take from the window: load.js's, which
// runs first as a plain script, and emcc's runtime's.

// The program, compiled once; null where the browser cannot run the sheet.
declare const modpowProgram: Promise<WebAssembly.Module> | null;
// Says in plain words that the browser cannot run the sheet, and why.
declare function modpowCannotRun(detail: string): void;
// Makes one instance of the program (emcc's MODULARIZE runtime).
declare function createModpowSheet(options: {
  terminal: object;
  instantiateWasm: (imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance) => void) => object;
}): Promise<{ccall: (name: string, returns: string, types: string[], args: unknown[], options: object) => Promise<number>}>;
