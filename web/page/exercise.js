// Exercise links on the page: an exercise handed out as the page's address
// (#sheet=7,123,221) put on the input line at a run's first prompt; and a
// finished sheet's own link of that form.

import * as links from './common/exercise-link.js';

var line = /** @type {HTMLInputElement} */ (document.getElementById('line'));
var transcript = document.getElementById('transcript');
// An exercise from the page's address, waiting for a first prompt.
var exercise = links.exerciseFrom(location.hash);

// Put on the line at the first prompt of a run, and focused; nothing is
// sent until the student sends it.
function offer() {
  if (exercise !== '' && document.body.dataset.state === 'input' && line.value === '' &&
      !transcript.querySelector('.typed')) {
    line.value = exercise;
    exercise = '';
    line.focus();
  }
}

window.addEventListener('hashchange', function () {
  exercise = links.exerciseFrom(location.hash);
  offer();
});

// This page's address with what was typed for a sheet, or ''.
function linkTo(typed) {
  return links.linkTo(location.href, typed);
}

export {offer, linkTo};
