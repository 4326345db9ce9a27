// Exercise links: an exercise handed out as the page's address with the
// numbers in its fragment, #sheet=7,123,221, put on the input line at a
// run's first prompt; and a finished sheet's own link of that form.
var exercises = (function () {
  var line = document.getElementById('line');
  var transcript = document.getElementById('transcript');
  // An exercise from the page's address, waiting for a first prompt.
  var exercise = exerciseFrom(location.hash);

  // The numbers, URL-encoded and joined by commas.  It is only ever text
  // on the input line: what is not printable is dropped, and no more is
  // kept than fits a line.
  function exerciseFrom(hash) {
    var longest = 100;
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
    exercise = exerciseFrom(location.hash);
    offer();
  });

  // The page's address with what was typed for a sheet: split at white
  // space, each piece URL-encoded, joined by commas; '' when nothing was
  // typed.  The fragment never reaches a server.
  function linkTo(typed) {
    var pieces = typed.split(/\s+/).filter(function (piece) {
      return piece !== '';
    });
    if (pieces.length === 0) {
      return '';
    }
    return location.href.replace(/#.*$/, '') + '#sheet=' + pieces.map(encodeURIComponent).join(',');
  }

  return {
    offer: offer,
    linkTo: linkTo,
  };
})();
