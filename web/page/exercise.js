// Exercise links on the page: an exercise handed out as the page's address
// (#sheet=7,123,221), its numbers put on the input line one a prompt, as
// a student types them at a console; and a finished sheet's own link of
// that form.

import * as links from './common/exercise-link.js';

var line = /** @type {HTMLInputElement} */ (document.getElementById('line'));
var transcript = document.getElementById('transcript');
// The numbers of an exercise from the page's address not yet put on the
// line, and how many have been.
var pending = [];
var offered = 0;

function take(hash) {
  pending = links.exerciseFrom(hash).split(' ').filter(function (piece) {
    return piece !== '';
  });
  offered = 0;
}
take(location.hash);

// The lines the student has sent in this run, as echoed.
function sentLines() {
  return Array.from(transcript.querySelectorAll('.typed'), function (typed) {
    return typed.textContent.trim();
  });
}

// At a prompt with the line empty, the exercise's next number is put on
// it, and focused: the first at a run's first prompt, each next one once
// the one before has been sent as it was offered.  Nothing is sent until
// the student sends it.  A student who sends something else, or a run
// that ends before the numbers are used, leaves the rest unoffered.
var last = '';
function offer() {
  if (pending.length === 0) {
    return;
  }
  var sent = sentLines();
  if (offered > 0 && (sent.length === 0 || sent.length === offered && sent[offered - 1] !== last)) {
    pending = [];
    return;
  }
  if (document.body.dataset.state === 'input' && line.value === '' && sent.length === offered) {
    last = pending.shift();
    line.value = last;
    offered++;
    line.focus();
  }
}

window.addEventListener('hashchange', function () {
  take(location.hash);
  offer();
});

// This page's address with what was typed for a sheet, or ''.
function linkTo(typed) {
  return links.linkTo(location.href, typed);
}

export {offer, linkTo};
