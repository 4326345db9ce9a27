// How to read a sheet works examples that a try sheet may be on (3 5 7,
// say): while one is written it is off the page, text and all, and a
// mark holds its place.

import {byId} from '../elements.js';

const help = byId('help');
const place = document.createComment('How to read a sheet, put away while a try sheet is written');

// Whether it is put away now.
let away = false;

export function putAway() {
  if (!away) {
    away = true;
    help.replaceWith(place);
  }
}

export function putBack() {
  if (away) {
    away = false;
    place.replaceWith(help);
  }
}
