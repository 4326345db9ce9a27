// Exercise links, as text: the numbers of an exercise handed out in the
// page's address (#sheet=7,123,221), and the address of a finished sheet.
// Nothing here touches the page: exercise.js puts the numbers on the line.

// The most characters of an exercise that the line is given.
var longest = 100;

// The numbers of a fragment (#sheet=...), URL-decoded and joined by
// spaces, or '' where it names no exercise.  It is only ever text on the
// input line: what is not printable is dropped, and no more is kept than
// fits a line.
export function exerciseFrom(hash) {
  var found = /^#sheet=([^#]*)$/.exec(hash);
  if (!found) {
    return '';
  }
  var text = found[1].split(',').map(function (piece) {
    try {
      return decodeURIComponent(piece);
    } catch (malformed) {
      return '';
    }
  }).join(' ');
  text = text.replace(/[\p{C}\p{Zl}\p{Zp}]/gu, '').replace(/\s+/g, ' ').trim();
  return Array.from(text).slice(0, longest).join('').trim();
}

// The address (href, its fragment replaced) with what was typed for a
// sheet: split at white space, each piece URL-encoded, joined by commas;
// '' when nothing was typed.  The fragment never reaches a server.
export function linkTo(href, typed) {
  var pieces = typed.split(/\s+/).filter(function (piece) {
    return piece !== '';
  });
  if (pieces.length === 0) {
    return '';
  }
  return href.replace(/#.*$/, '') + '#sheet=' + pieces.map(encodeURIComponent).join(',');
}
