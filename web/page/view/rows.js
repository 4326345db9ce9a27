// A run's text as the page shows it: each line a block of class "row"
// holding its own line end, what was typed in spans of class "typed" and
// standard error in spans of class "stderr".  Drawn as the run writes it,
// or all at once from a run's output record; never read back.
//
// Each line of a sheet is a block of its own, its line end the last
// character in it: where a line starts never depends on an engine
// finding the line end before it, which WebKit's incremental layout does
// not always do.

/** @typedef {import('../common/sheet/output.js').PieceKind} PieceKind */

/** @type {Record<PieceKind, string | null>} */
const classOf = {out: null, err: 'stderr', typed: 'typed'};

// Each sheet's last row, and whether its line has ended.
/** @type {WeakMap<Element, {row: HTMLElement, ended: boolean}>} */
const lastRows = new WeakMap();

/** @param {Element} sheet */
function openRow(sheet) {
  const last = lastRows.get(sheet);
  if (last && !last.ended) {
    return last.row;
  }
  const row = document.createElement('span');
  row.className = 'row';
  sheet.appendChild(row);
  lastRows.set(sheet, {row, ended: false});
  return row;
}

// The sheet's last row, or null while it has none.
/** @param {Element} sheet */
export function lastRow(sheet) {
  return lastRows.get(sheet)?.row ?? null;
}

// The sheet emptied: its next text starts a row.
/** @param {Element} sheet */
export function empty(sheet) {
  sheet.textContent = '';
  lastRows.delete(sheet);
}

// One piece of text with at most one line end, at its end.
/**
 * @param {Element} sheet
 * @param {string} piece
 * @param {PieceKind} kind
 */
function appendPiece(sheet, piece, kind) {
  const row = openRow(sheet);
  if (piece.endsWith('\n')) {
    /** @type {{row: HTMLElement, ended: boolean}} */ (lastRows.get(sheet)).ended = true;
  }
  const last = row.lastChild;
  const className = classOf[kind];
  if (className === null) {
    if (last instanceof Text) {
      last.appendData(piece);
    } else {
      row.appendChild(document.createTextNode(piece));
    }
  } else if (last instanceof Element && last.className === className) {
    last.textContent += piece;
  } else {
    const span = document.createElement('span');
    span.className = className;
    span.textContent = piece;
    row.appendChild(span);
  }
}

/**
 * @param {Element} sheet
 * @param {string} text
 * @param {PieceKind} kind
 */
export function append(sheet, text, kind) {
  for (const piece of text.match(/[^\n]*\n|[^\n]+/g) || []) {
    appendPiece(sheet, piece, kind);
  }
}

// A run's whole output drawn into an empty sheet.
/**
 * @param {Element} sheet
 * @param {import('../common/sheet/output.js').Output} output
 */
export function draw(sheet, output) {
  for (const piece of output.pieces) {
    append(sheet, piece.text, piece.kind);
  }
}
