// The view: what the page shows of the runs, and where it keeps the reader.
//
// For tests and for people alike:
//   #transcript   the current run's text in order, each line in a block
//                 of class "row": what the user typed in elements of class
//                 "typed", standard error in elements of class "stderr",
//                 everything else standard output as written
//   #earlier .sheet          each finished earlier run, oldest first, its
//                            text kept as it was in #transcript, then an
//                            element of class "end" that says how it ended
//   #line         the input line
//   body.dataset.state       "loading", "running", "input" (the program
//                            waits for a line), "key" (the closing key
//                            wait), "ended", or "unsupported" (this
//                            browser cannot run the program: web/page/load.js)
//   body.dataset.exitStatus  the run's exit status, once ended
//   #link, #earlier .end a   a finished sheet's own link: the page with its
//                            numbers in the fragment, #sheet=3,5,7
var view = (function () {
  var body = document.body;
  var transcript = document.getElementById('transcript');
  var earlier = document.getElementById('earlier');
  var line = document.getElementById('line');
  var entry = line.parentNode;
  var statusLine = document.getElementById('status');
  var again = document.getElementById('again');
  var copy = document.getElementById('copy');
  var note = document.getElementById('note');
  var link = document.getElementById('link');
  var spoken = document.getElementById('spoken');

  // Standard output since the last line break on the sheet: the program's
  // question while it waits for a line.
  var prompt = '';
  // What the program has written since it was last spoken.
  var unspoken = '';
  // Whether the page has asked for a line yet: its start ends there.
  var asked = false;
  // An exercise from the page's address, waiting for a first prompt.
  var exercise = exerciseFrom(location.hash);
  // The finished sheet's own link, or '' when nothing was typed.
  var sheetLink = '';

  function state() {
    return body.dataset.state;
  }

  // Each line of a sheet is a block of its own (class "row"), its line end
  // the last character in it: where a line starts never depends on an
  // engine finding the line end before it, which WebKit's incremental
  // layout does not always do.
  function openRow() {
    var row = transcript.lastChild;
    if (!row || row.textContent.slice(-1) === '\n') {
      row = document.createElement('span');
      row.className = 'row';
      transcript.appendChild(row);
    }
    return row;
  }

  // One piece of text with at most one line end, at its end.
  function appendPiece(piece, kind) {
    var row = openRow();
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

  function append(text, kind) {
    if (text === '') {
      return;
    }
    text.match(/[^\n]*\n|[^\n]+/g).forEach(function (piece) {
      appendPiece(piece, kind);
    });
    if (kind !== 'typed') {
      unspoken += text;
    }
    if (kind === null) {
      var joined = prompt + text;
      prompt = joined.slice(joined.lastIndexOf('\n') + 1);
    } else if (text.indexOf('\n') >= 0) {
      prompt = '';
    }
    revealSoon();
  }

  // Asked for after every change to the sheet or to the state, the view
  // moves once, just before the next paint, when the page has its final
  // shape: each look at the layout between two changes would make the
  // browser lay the whole page out again.
  var revealAsked = false;
  function revealSoon() {
    if (!revealAsked) {
      revealAsked = true;
      requestAnimationFrame(function () {
        revealAsked = false;
        reveal();
      });
    }
  }

  // Keeps the newest line of the sheet and what the reader acts on next in
  // the part of the page that is really on screen: with an on-screen
  // keyboard up, that is the visual viewport, not the window.  What is
  // acted on next wins where both do not fit.
  function reveal() {
    var now = state();
    var last = now === 'ended' ? lowestControl() : now === 'key' ? statusLine : entry;
    var top = now === 'ended' ? statusLine.getBoundingClientRect().top : newestLineTop();
    var by = 0;
    var bottom = last.getBoundingClientRect().bottom;
    var view = visibleArea();
    if (bottom > view.bottom) {
      by = bottom - view.bottom;
    } else if (top < view.top) {
      by = Math.max(top - view.top, bottom - view.bottom);
    }
    if (by !== 0) {
      window.scrollBy(0, by);
    }
    // Zoomed in, the window may have no room left to scroll: the visual
    // viewport itself must move, which only scrolling into view does.
    // Scrolling lands on whole device pixels, a fraction past the mark at
    // times: that is still in view, margin and all.
    var box = last.getBoundingClientRect();
    view = visibleArea();
    if (box.bottom > view.bottom + 1 || box.top < view.top - 1) {
      last.scrollIntoView({block: 'end'});
    }
  }

  // At the end of a run, Run again, Copy sheet and the sheet's link; on a
  // narrow screen they wrap, and the one lowest down decides.
  function lowestControl() {
    var lowest = again;
    [copy, link].forEach(function (control) {
      if (!control.hidden && control.getBoundingClientRect().bottom > lowest.getBoundingClientRect().bottom) {
        lowest = control;
      }
    });
    return lowest;
  }

  // The part of the window that is on screen, less a margin, in the
  // coordinates of getBoundingClientRect.
  function visibleArea() {
    var visual = window.visualViewport;
    var margin = 8;
    var top = visual ? visual.offsetTop : 0;
    return {top: top + margin, bottom: top + (visual ? visual.height : window.innerHeight) - margin};
  }

  function newestLineTop() {
    var box = transcript.getBoundingClientRect();
    var style = getComputedStyle(transcript);
    var lineHeight = parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.4;
    return Math.max(box.top, box.bottom - parseFloat(style.paddingBottom) - lineHeight);
  }

  function setState(next) {
    if (next === 'input' && !asked) {
      asked = true;
      performance.mark('modpow:prompt');
    }
    body.dataset.state = next;
    if (next === 'input') {
      speak('');
    }
    offerExercise();
    revealSoon();
  }

  // A screen reader hears the sheet as a terminal's reader does: what the
  // program wrote since it last waited, once, in order, when it waits
  // again, with the page's own words after it; never what the student
  // typed, which was heard while typing.  Each time is one new paragraph
  // of the live region, so that every browser tells of one addition (a
  // burst of additions is cut short, and a changing text is read again
  // from its start).  The sheet itself is no live region: read back, it
  // is plain lines.  What was spoken goes once the next is, and at the end
  // of a run, so that a reading of the page meets the sheet only once.
  function speak(words) {
    if (!loaded) {
      unspoken += words ? '\n' + words : '';
      return;
    }
    var text = (unspoken + (words ? '\n' + words : '')).replace(/^\n+|\s+$/g, '');
    unspoken = '';
    if (text === '') {
      return;
    }
    var said = document.createElement('p');
    said.textContent = text;
    spoken.textContent = '';
    spoken.appendChild(said);
  }

  // Nothing is told before the page has loaded and a frame has passed:
  // a screen reader (Orca) forgets what a live region said while the page
  // was still loading, which on a slow or busy machine is the first prompt.
  var loaded = false;
  function afterLoad() {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        loaded = true;
        speak('');
      });
    });
  }
  if (document.readyState === 'complete') {
    afterLoad();
  } else {
    window.addEventListener('load', afterLoad);
  }

  function unsay() {
    unspoken = '';
    spoken.textContent = '';
  }

  // An exercise handed out as a link, #sheet=7,123,221: the numbers,
  // URL-encoded and joined by commas.  It is only ever text on the input
  // line: what is not printable is dropped, and no more is kept than fits
  // a line.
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
  function offerExercise() {
    if (exercise !== '' && state() === 'input' && line.value === '' && !transcript.querySelector('.typed')) {
      line.value = exercise;
      exercise = '';
      line.focus();
    }
  }

  window.addEventListener('hashchange', function () {
    exercise = exerciseFrom(location.hash);
    offerExercise();
  });

  // The page's address with what was typed for a sheet: split at white
  // space, each piece URL-encoded, joined by commas.  The fragment never
  // reaches a server.
  function linkTo(typed) {
    var pieces = typed.split(/\s+/).filter(function (piece) {
      return piece !== '';
    });
    if (pieces.length === 0) {
      return '';
    }
    return location.href.replace(/#.*$/, '') + '#sheet=' + pieces.map(encodeURIComponent).join(',');
  }

  function say(words, detail) {
    statusLine.textContent = words;
    if (detail) {
      var small = document.createElement('small');
      small.textContent = detail;
      statusLine.append(' ', small);
    }
  }

  // The closing key wait, and what finishes it.
  function waiting() {
    var words = 'Tap the sheet or press any key to finish.';
    setState('key');
    say(words);
    speak(words);
  }

  // How a run ended, in plain words; the status itself for those who want it.
  function endWords(status) {
    if (status === 0) {
      return 'Finished.';
    }
    if (status === 1) {
      return 'These numbers could not be worked; the message above says why.';
    }
    if (status === 130) {
      return 'The run was stopped.';
    }
    return 'The run ended.';
  }

  function exitDetail(status) {
    return 'Exit status ' + status + '.';
  }

  // typed: what was sent to the program, for the sheet's link.
  function ended(status, words, typed) {
    body.dataset.exitStatus = String(status);
    setState('ended');
    say(words || endWords(status), exitDetail(status));
    again.hidden = false;
    copy.hidden = transcript.textContent === '';
    sheetLink = linkTo(typed || '');
    link.hidden = sheetLink === '';
    if (sheetLink !== '') {
      link.href = sheetLink;
    }
    // The next step is the button: in view, and focused without bringing
    // up an on-screen keyboard, so that the whole sheet can be read.  It is
    // described by the status, so a screen reader says how the run ended
    // as it names the button.
    unsay();
    again.focus({preventScroll: true});
  }

  // A new run's empty sheet; the finished one, if it has any text, goes to
  // the end of the earlier sheets with its end line.
  function newSheet() {
    if (transcript.firstChild && body.dataset.exitStatus !== undefined) {
      keep(Number(body.dataset.exitStatus));
    }
    transcript.textContent = '';
    unsay();
    prompt = '';
    statusLine.textContent = '';
    hideEndControls();
    sheetLink = '';
    delete body.dataset.exitStatus;
    line.value = '';
    setState('loading');
  }

  // The end of a run's controls go two frames after the focus has left
  // Run again for the line: a browser tells assistive technology of a
  // focus change in its next frame, and told first that the focused button
  // and those beside it changed, a screen reader (Orca in Firefox) loses
  // the focus and stays in browse mode, where what is typed next moves
  // about the page instead of reaching the line.  A run that ends
  // meanwhile keeps them.
  function hideEndControls() {
    function hide() {
      note.textContent = '';
      again.hidden = true;
      copy.hidden = true;
      link.hidden = true;
      link.removeAttribute('href');
    }
    if (document.activeElement !== again && !again.hidden) {
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          if (state() !== 'ended') {
            hide();
          }
        });
      });
    } else {
      hide();
    }
  }

  function keep(status) {
    var sheet = document.createElement('div');
    sheet.className = 'sheet';
    while (transcript.firstChild) {
      sheet.appendChild(transcript.firstChild);
    }
    var end = document.createElement('div');
    end.className = 'end';
    var words = document.createElement('span');
    words.textContent = endWords(status) + ' ' + exitDetail(status);
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'copy';
    button.textContent = 'Copy sheet';
    end.append(words, ' ', button);
    if (sheetLink !== '') {
      var own = document.createElement('a');
      own.className = 'link';
      own.href = sheetLink;
      own.textContent = 'Link to this sheet';
      end.append(' ', own);
    }
    sheet.appendChild(end);
    earlier.appendChild(sheet);
    earlier.hidden = false;
  }

  function clearEarlier() {
    var sheets = earlier.querySelectorAll('.sheet');
    for (var i = 0; i < sheets.length; i++) {
      sheets[i].remove();
    }
    earlier.hidden = true;
  }

  // A sheet's text as the program wrote it and the user typed it, without
  // its end line.
  function sheetText(sheet) {
    var text = '';
    for (var node = sheet.firstChild; node; node = node.nextSibling) {
      if (!(node.nodeType === Node.ELEMENT_NODE && node.classList.contains('end'))) {
        text += node.textContent;
      }
    }
    return text;
  }

  // Copies plain text: through the copy command where the browser allows
  // it (it needs no permission, from file:// too), else the clipboard API.
  function copyText(text) {
    var copied = false;
    function onCopy(event) {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
      copied = true;
    }
    document.addEventListener('copy', onCopy);
    try {
      document.execCommand('copy');
    } catch (ignored) {
      copied = false;
    } finally {
      document.removeEventListener('copy', onCopy);
    }
    var done = copied ? Promise.resolve()
      : navigator.clipboard ? navigator.clipboard.writeText(text) : Promise.reject(new Error('no clipboard'));
    done.then(function () {
      note.textContent = 'Sheet copied.';
    }, function () {
      note.textContent = 'This browser did not allow the copy: select the sheet and copy it instead.';
    });
  }

  // Once the first line is sent, the introduction gives its room to the sheet.
  function lineSent() {
    body.classList.add('sent');
  }

  // An on-screen keyboard coming up shrinks the visual viewport: the line
  // is brought back into view.  A pinch zoom resizes it too, but then the
  // reader is looking at something else and the view stays where it is.
  if (window.visualViewport) {
    var scale = window.visualViewport.scale;
    window.visualViewport.addEventListener('resize', function () {
      if (window.visualViewport.scale === scale) {
        reveal();
      }
      scale = window.visualViewport.scale;
    });
  } else {
    window.addEventListener('resize', reveal);
  }

  return {
    transcript: transcript,
    line: line,
    state: state,
    setState: setState,
    append: append,
    waiting: waiting,
    ended: ended,
    newSheet: newSheet,
    clearEarlier: clearEarlier,
    sheetText: sheetText,
    copyText: copyText,
    lineSent: lineSent,
  };
})();
