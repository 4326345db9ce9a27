// A run's output as the program wrote it and the student typed it: the
// record that a run on the page, or one worked out of sight, fills as it
// goes, and the one place its text, its lines and its messages are read
// from.  The page draws each piece as it comes; nothing reads them back
// from the page.

/**
 * What a piece of a run's text is: standard output, standard error, or
 * what was sent to standard input (echoed as typed).
 * @typedef {'out' | 'err' | 'typed'} PieceKind
 * @typedef {{kind: PieceKind, text: string}} Piece
 * @typedef {{pieces: Piece[]}} Output
 */

/** @returns {Output} */
export function emptyOutput() {
  return {pieces: []};
}

/**
 * @param {Output} output
 * @param {string} text
 * @param {PieceKind} kind
 */
export function add(output, text, kind) {
  if (text !== '') {
    output.pieces.push({kind, text});
  }
}

// The whole text, as a terminal shows it.
/** @param {Output} output */
export function textOf(output) {
  return output.pieces.map((piece) => piece.text).join('');
}

// The lines as a terminal shows them, each without its line end.
/** @param {Output} output */
export function linesOf(output) {
  const all = textOf(output).split('\n');
  if (all[all.length - 1] === '') {
    all.pop();
  }
  return all;
}

// What the program said on standard error, in one line of words.
/** @param {Output} output */
export function errorsOf(output) {
  return output.pieces.filter((piece) => piece.kind === 'err').map((piece) => piece.text)
    .join('').split('\n').map((line) => line.trim()).filter((line) => line !== '').join(' ');
}

// What the student sent, as the sheet shows it: each stretch of typed
// text within a line, trimmed (a line typed whole is one).
/** @param {Output} output */
export function typedLines(output) {
  /** @type {string[]} */
  const stretches = [];
  let open = false; // whether the last stretch may go on
  for (const piece of output.pieces) {
    for (const part of piece.text.match(/[^\n]*\n|[^\n]+/g) || []) {
      if (piece.kind !== 'typed') {
        open = false;
      } else if (open) {
        stretches[stretches.length - 1] += part;
      } else {
        stretches.push(part);
        open = true;
      }
      if (part.endsWith('\n')) {
        open = false;
      }
    }
  }
  return stretches.map((stretch) => stretch.trim());
}
