// How to read a sheet works examples that a try sheet may be on (3 5 7,
// say): while one is written it is off the page, text and all, and a
// mark holds its place.

const help = /** @type {HTMLElement} */ (document.getElementById('help'));
const place = document.createComment('How to read a sheet, put away while a try sheet is written');

export function putAway() {
  if (help.isConnected) {
    help.replaceWith(place);
  }
}

export function putBack() {
  if (place.isConnected) {
    place.replaceWith(help);
  }
}
