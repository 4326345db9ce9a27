// The sheet's rows: a run's text as the page shows it, each line a block
// of class "row" holding its own line end, and a sheet's text and lines
// read back from its rows.
// Each line of a sheet is a block of its own, its line end the last
// character in it: where a line starts never depends on an engine
// finding the line end before it, which WebKit's incremental layout does
// not always do.
function openRow(sheet) {
  var row = sheet.lastChild;
  if (!row || row.textContent.slice(-1) === '\n') {
    row = document.createElement('span');
    row.className = 'row';
    sheet.appendChild(row);
  }
  return row;
}

// One piece of text with at most one line end, at its end; kind is the
// class of what the user typed ("typed") or of standard error
// ("stderr"), or null for standard output.
function appendPiece(sheet, piece, kind) {
  var row = openRow(sheet);
  var last = row.lastChild;
  if (kind === null) {
    if (last && last.nodeType === Node.TEXT_NODE) {
      last.appendData(piece);
    } else {
      row.appendChild(document.createTextNode(piece));
    }
  } else if (last && last.nodeType === Node.ELEMENT_NODE && last.className === kind) {
    last.textContent += piece;
  } else {
    var span = document.createElement('span');
    span.className = kind;
    span.textContent = piece;
    row.appendChild(span);
  }
}

function append(sheet, text, kind) {
  if (text === '') {
    return;
  }
  text.match(/[^\n]*\n|[^\n]+/g).forEach(function (piece) {
    appendPiece(sheet, piece, kind);
  });
}

// A sheet's text as the program wrote it and the user typed it: its rows
// alone, without what the page put beside them.
function text(sheet) {
  var all = '';
  for (var node = sheet.firstChild; node; node = node.nextSibling) {
    if (node.nodeType === Node.ELEMENT_NODE && node.classList.contains('row')) {
      all += node.textContent;
    }
  }
  return all;
}

// A sheet's lines as it shows them, each without its line end.
function lines(sheet) {
  return text(sheet).split('\n').filter(function (line, i, all) {
    return i < all.length - 1 || line !== '';
  });
}

export {append, text, lines};
