// Try sheets on the page: the program's own sheet for an exercise, worked
// out of sight and withheld, shown as a sheet with blanks for the student
// to write (common/try-sheet.js says which, by level), each figure judged
// as it is sent, with a hint at the first slip and the figure at the
// second; at the end a summary, then the program's sheet and its
// explanation, all kept with the earlier sheets.  Exercises come from a
// worked run ("Try this sheet"), a link (#try=7,123,221;3,5,7&level=2),
// or "New exercise"; every exercise of a set is worked out of sight first,
// so that it prints as a worksheet with empty boxes.

import * as links from './common/exercise-link.js';
import * as tries from './common/try-sheet.js';
import * as earlierSheets from './earlier.js';
import * as exercises from './exercise.js';
import * as keepInView from './in-view.js';
import * as explanation from './explain.js';
import * as runEnd from './run-end.js';
import * as sheetRows from './rows.js';
import * as runs from './run.js';
import * as speech from './speech.js';
import * as view from './view.js';

var transcript = view.transcript;
var again = document.getElementById('again');
var buttons = {
  newExercise: document.getElementById('new-exercise'),
  nextExercise: document.getElementById('next-exercise'),
  nextLevel: document.getElementById('next-level'),
};
var worksheets = document.getElementById('worksheets');
// How to read a sheet works examples that a try sheet may be on (3 5 7,
// say): while one is written it is off the page, text and all, and a
// mark holds its place.
var help = document.getElementById('help');
var helpsPlace = document.createComment('How to read a sheet, put away while a try sheet is written');

// The exercises being tried, in order: {items, index, level}, each item
// {text, numbers, sheet, status, explained, link, fromRun, done}; null
// when none is.
var set = null;
// The try sheet on the page: {item, model, blanks, results, judged, at,
// section, inputs, sheetShown}; null when none is.
var work = null;
// The level last chosen: the next try sheet starts there.
var chosenLevel = 1;
// For the ids of each try sheet's title and hints.
var made = 0;

// Each exercise of the set worked out of sight, one after another.
function prepare(items) {
  return items.reduce(function (before, item) {
    return before.then(function () {
      if (item.sheet || !item.numbers) {
        return null;
      }
      return runs.workOutOfSight(item.numbers).then(function (worked) {
        item.sheet = worked.sheet;
        item.status = worked.status;
        item.link = exercises.linkTo(item.numbers.join(' '));
      });
    });
  }, Promise.resolve());
}

function modelOf(item, level) {
  return item.status === 0 ? tries.trySheet(sheetRows.lines(item.sheet), level) : null;
}

// That an exercise cannot be tried, and why: the program's own words
// where it ran.
function refusal(item) {
  if (!item.numbers) {
    return 'These numbers cannot be tried. This exercise is not three whole numbers: \u201c' + item.text + '\u201d.';
  }
  var said = item.sheet ? Array.from(item.sheet.querySelectorAll('.stderr'), function (error) {
    return error.textContent.trim();
  }).join(' ') : '';
  return 'These numbers cannot be tried. ' + (said || 'The program did not work these numbers.');
}

// The page from a run on to try sheets: a run still going is stopped, and
// a finished one goes to the earlier sheets, as Run again does.
function leaveRun() {
  var state = view.state();
  if (['running', 'input', 'key'].indexOf(state) >= 0 && runs.current()) {
    runs.current().interrupt();
  }
  if (view.state() === 'ended') {
    view.newSheet();
    runEnd.hide(true);
  }
}

// The exercises of a link (exercise-link.js's tryFrom).
function openLink(found) {
  leave();
  leaveRun();
  chosenLevel = found.level;
  if (found.exercises.length === 0) {
    runs.start();
    return;
  }
  begin(found.exercises.map(function (exercise) {
    return {text: exercise.text, numbers: exercise.numbers};
  }), found.level, found.more ? 'This link names more than ' + links.mostExercises +
    ' exercises: the first ' + links.mostExercises + ' are here.' : '');
}

// A try sheet on the finished run's numbers: its sheet is withheld, not
// worked again.
function fromRun() {
  var lines = sheetRows.lines(transcript);
  var model = tries.trySheet(lines, chosenLevel);
  if (!model) {
    return;
  }
  var numbers = tries.numbersText(model.numbers).split(',');
  var taken = view.withhold();
  begin([{text: numbers.join(' '), numbers: numbers, sheet: taken.sheet, status: 0, explained: taken.explained,
    link: taken.link, fromRun: true}], chosenLevel);
}

function newExercise(level) {
  leave();
  var picked = tries.newExercise(Math.random);
  var numbers = [picked.number, picked.power, picked.mod].map(String);
  begin([{text: numbers.join(' '), numbers: numbers}], level);
}

// note: what the status line says of the set, or ''.
function begin(items, level, note) {
  var mine = {items: items, index: 0, level: level, note: note || ''};
  set = mine;
  view.setState('loading');
  prepare(items).then(function () {
    if (set === mine) {
      printable();
      show();
    }
  }, function (error) {
    if (set === mine) {
      set = null;
      modpowCannotRun('The program could not be started: ' + String(error).replace(/\.$/, '') + '.');
    }
  });
}

// The exercise at the set's index, as a try sheet at the set's level.
function show() {
  var item = set.items[set.index];
  var model = modelOf(item, set.level);
  var section = document.createElement('section');
  section.className = 'try';
  section.dataset.numbers = item.numbers ? item.numbers.join(',') : item.text;
  section.dataset.level = String(set.level);
  var title = document.createElement('h2');
  title.id = 'try-title-' + ++made;
  title.textContent = (set.items.length > 1 ? 'Exercise ' + (set.index + 1) + ' of ' + set.items.length
    : 'Try this sheet') + ': ' + (model ? tries.exerciseWords(model.numbers) : item.text);
  section.setAttribute('aria-labelledby', title.id);
  section.append(title);
  transcript.after(section);
  if (!model) {
    var refused = document.createElement('p');
    refused.className = 'cannot';
    refused.textContent = refusal(item);
    section.append(refused);
    work = {item: item, model: null, section: section, sheetShown: null};
    finished(refused.textContent);
    return;
  }
  section.append(levelPicker(), sheetOf(model));
  var blanks = tries.blanksOf(model);
  work = {item: item, model: model, blanks: blanks, section: section, at: 0, sheetShown: null,
    results: blanks.map(function () {
      return [];
    }),
    judged: blanks.map(function () {
      return null;
    }),
    inputs: Array.from(section.querySelectorAll('input.blank'))};
  putAwayHelp(true);
  view.setState('try');
  controls('try');
  runEnd.say(set.note);
  turn(title.textContent + ', level ' + set.level + ': ' + blanks.length +
    (blanks.length === 1 ? ' blank' : ' blanks') + '. Write each figure and press Enter.');
}

function putAwayHelp(away) {
  if (away && help.isConnected) {
    help.replaceWith(helpsPlace);
  } else if (!away && helpsPlace.isConnected) {
    helpsPlace.replaceWith(help);
  }
}

// The level chooser: changing it starts the same exercise again with that
// level's blanks.
function levelPicker() {
  var picker = document.createElement('p');
  picker.className = 'try-level';
  var label = document.createElement('label');
  var select = document.createElement('select');
  select.id = 'try-level';
  label.htmlFor = select.id;
  label.textContent = 'Blanks: ';
  tries.levels.forEach(function (level) {
    var option = document.createElement('option');
    option.value = String(level.level);
    option.textContent = 'level ' + level.level + ', ' + level.blanks;
    option.selected = level.level === set.level;
    select.append(option);
  });
  select.addEventListener('change', function () {
    chosenLevel = Number(select.value);
    set.level = chosenLevel;
    work.section.remove();
    work = null;
    printable();
    show();
  });
  picker.append(label, select);
  return picker;
}

// A try sheet's lines as the program's sheet lays them out: its text and
// each figure already on it as they stand, and in place of each blank, and
// of each figure that copies one, what hidden(line, piece) makes.
function linesOf(model, hidden) {
  var pre = document.createElement('pre');
  model.lines.forEach(function (line) {
    var row = document.createElement('span');
    row.className = 'row';
    row.dataset.line = String(line.line);
    line.pieces.forEach(function (piece) {
      if (typeof piece === 'string') {
        row.append(piece);
      } else if (piece.blank || piece.source && !shownIn(model, piece.source, -1)) {
        row.append(hidden(line, piece));
      } else {
        row.append(piece.value);
      }
    });
    row.append('\n');
    pre.append(row);
  });
  return pre;
}

// The try sheet on the page: each blank an input, each copy of a blank a
// mark until its source is right or shown.
function sheetOf(model) {
  var index = 0;
  var width = Math.max(3, tries.numbersText(model.numbers).split(',')[2].length + 1);
  var pre = linesOf(model, function (line, piece) {
    if (piece.blank) {
      return blankInput(line, piece, index++, line.line === 0 ? 2 : width);
    }
    var later = document.createElement('span');
    later.className = 'later';
    later.dataset.line = String(piece.source.line);
    later.dataset.figure = String(piece.source.figure);
    later.dataset.copy = line.line + ',' + piece.figure;
    later.textContent = '\u2026';
    return later;
  });
  pre.className = 'try-sheet';
  return pre;
}

function blankInput(line, piece, index, width) {
  var input = document.createElement('input');
  input.className = 'blank';
  input.type = 'text';
  input.inputMode = 'numeric';
  input.autocomplete = 'off';
  input.spellcheck = false;
  input.setAttribute('autocapitalize', 'off');
  input.setAttribute('autocorrect', 'off');
  input.setAttribute('enterkeyhint', 'next');
  input.dataset.line = String(line.line);
  input.dataset.figure = String(piece.figure);
  input.dataset.blank = String(index);
  input.style.width = width + 1 + 'ch';
  input.disabled = true;
  input.setAttribute('aria-label', tries.figureName(line, piece));
  listen(input);
  return input;
}

// A blank's figure is sent with Enter, or by leaving the blank with
// something new in it.
function listen(input) {
  input.addEventListener('keydown', function (event) {
    if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      send(input);
    }
  });
  input.addEventListener('change', function () {
    send(input);
  });
}

function pieceAt(model, source) {
  var line = model.lines.filter(function (candidate) {
    return String(candidate.line) === String(source.line);
  })[0];
  return line.pieces.filter(function (piece) {
    return typeof piece !== 'string' && piece.figure === source.figure;
  })[0];
}

// Whether a figure is on the sheet yet: given, a blank before the one at
// index at, or a copy of one of those.
function shownIn(model, source, at) {
  var piece = pieceAt(model, source);
  if (piece.blank) {
    var blanks = tries.blanksOf(model);
    for (var i = 0; i < at; i++) {
      if (String(blanks[i].line) === String(source.line) && blanks[i].figure === source.figure) {
        return true;
      }
    }
    return false;
  }
  return !piece.source || shownIn(model, piece.source, at);
}

// The blank at work.at becomes the one to write: its copies shown so far
// are put in, it says what it asks and it takes the focus.  before: what
// a screen reader is to hear first (the sheet's start, or how the blank
// before it was judged), said as part of the blank's name: told apart, a
// live region is spoken after the name of a focus moved at the same time,
// and heard after it, "Right." would seem to be the new blank's.
function turn(before) {
  work.section.querySelectorAll('.later').forEach(function (later) {
    var element = /** @type {HTMLElement} */ (later);
    var source = {line: element.dataset.line === 'answer' ? 'answer' : Number(element.dataset.line),
      figure: Number(element.dataset.figure)};
    if (shownIn(work.model, source, work.at)) {
      var at = element.dataset.copy.split(',');
      element.replaceWith(pieceAt(work.model, {line: Number(at[0]), figure: Number(at[1])}).value);
    }
  });
  if (work.at >= work.blanks.length) {
    done(before);
    return;
  }
  var input = work.inputs[work.at];
  input.disabled = false;
  input.setAttribute('aria-label', before + ' ' + tries.question(work.model, work.blanks[work.at]));
  if (work.at === work.blanks.length - 1) {
    input.setAttribute('enterkeyhint', 'done');
  }
  speech.whenLoaded(function () {
    if (work && work.inputs[work.at] === input) {
      input.focus({preventScroll: true});
      keepInView.soon();
    }
  });
}

// The hint, note or message beside a blank, under its line, and the
// blank described by it.
function tell(index, words, kind) {
  var input = work.inputs[index];
  var hint = document.getElementById('try-hint-' + made + '-' + index);
  if (!hint) {
    hint = document.createElement('span');
    hint.className = 'hint';
    hint.id = 'try-hint-' + made + '-' + index;
    var row = input.closest('.row');
    var after = row;
    while (after.nextSibling && /** @type {Element} */ (after.nextSibling).classList.contains('hint')) {
      after = /** @type {Element} */ (after.nextSibling);
    }
    after.after(hint);
  }
  hint.dataset.kind = kind;
  hint.textContent = words;
  input.setAttribute('aria-describedby', hint.id);
  keepInView.soon();
}

// A hint for the blank being written, heard once in every browser: the
// blank is put back as a new one, described by its hint, which takes the
// focus and so is read with it.  Neither a live region (heard again in
// Chromium, which tells a screen reader of the changed description of the
// focused blank) nor the description alone (Firefox tells of no change)
// is heard once in both.
function tellAgain(index, words, kind) {
  var old = work.inputs[index];
  var fresh = /** @type {HTMLInputElement} */ (old.cloneNode(false));
  listen(fresh);
  work.inputs[index] = fresh;
  fresh.setAttribute('aria-label', tries.question(work.model, work.blanks[index]));
  old.replaceWith(fresh);
  tell(index, words, kind);
  fresh.focus({preventScroll: true});
  fresh.select();
}

function mark(input, result) {
  input.dataset.result = result;
  var sign = input.nextElementSibling && input.nextElementSibling.classList.contains('mark')
    ? input.nextElementSibling : null;
  if (!sign) {
    sign = document.createElement('span');
    sign.className = 'mark';
    sign.setAttribute('aria-hidden', 'true');
    input.after(sign);
  }
  sign.textContent = result === 'right' ? '\u2713' : result === 'wrong' ? '\u2717' : '\u2192';
}

// The working of a figure with the figure in it, once it is shown.
function worked(model, blank) {
  var working = tries.hint(model, blank);
  return /\?$/.test(working) ? working.replace(/\?$/, blank.value + '.') : 'the figure is ' + blank.value + '. ' + working;
}

// What the student wrote in a blank, judged, when it is sent (Enter) or
// left with something new in it.
function send(input) {
  // Only the blank being written: one put back for a hint, taken off the
  // page, may still tell of a change (Chromium does, as it goes).
  if (!work || !work.model || work.inputs[work.at] !== input || input.readOnly) {
    return;
  }
  var index = work.at;
  var typed = input.value.normalize('NFKC').trim();
  if (typed === '' || typed === work.judged[index]) {
    return;
  }
  var blank = work.blanks[index];
  var verdict = tries.judge(blank.value, typed, tries.modFor(work.model, blank));
  if (verdict.result === 'invalid') {
    tellAgain(index, verdict.note, 'invalid');
    return;
  }
  work.judged[index] = typed;
  var results = work.results[index];
  results.push(verdict.result);
  var said;
  var shownWords;
  if (verdict.result === 'right') {
    mark(input, 'right');
    input.readOnly = true;
    said = verdict.note || 'Right, ' + typed + '.';
    shownWords = verdict.note || 'Right.';
  } else if (results.length === 1) {
    mark(input, 'wrong');
    tellAgain(index, 'Not yet. ' + tries.hint(work.model, blank), 'hint');
    return;
  } else {
    input.value = blank.value;
    mark(input, 'shown');
    input.readOnly = true;
    results.push('shown');
    said = 'Shown: ' + worked(work.model, blank);
    shownWords = said;
  }
  // Read again later, the blank says only what it asked.
  input.setAttribute('aria-label', tries.question(work.model, blank));
  work.at++;
  // Its description changes once the focus has left it: changed while it
  // has the focus, Orca in Chromium reads it out again.
  var judged = function () {
    turn(said);
    tell(index, shownWords, verdict.result);
  };
  if (verdict.result === 'right') {
    judged();
    return;
  }
  // The figure put in the blank reaches a screen reader as a change of
  // its text a frame or so later; with the focus gone by then, Orca in
  // Firefox took the focus back to it, then on again, and read both twice.
  // The focus moves once the change has been told.
  var at = work;
  requestAnimationFrame(function () {
    requestAnimationFrame(function () {
      if (work === at) {
        judged();
      }
    });
  });
}

// Every blank written: the summary, then the program's own sheet and its
// explanation, and what can come next.  last: how the last blank was
// judged, to be spoken before the summary.
function done(last) {
  var item = work.item;
  var sum = tries.summary(work.blanks, work.results);
  item.done = sum;
  item.words = tries.exerciseWords(work.model.numbers);
  var picker = work.section.querySelector('.try-level');
  var level = document.createElement('p');
  level.className = 'try-level';
  level.textContent = 'Level ' + set.level + ': ' + tries.levels[set.level - 1].blanks + '.';
  picker.replaceWith(level);
  var summary = document.createElement('p');
  summary.className = 'try-summary';
  summary.tabIndex = -1;
  summary.textContent = tries.summaryWords(work.model.numbers, set.level, sum);
  work.section.append(summary);
  finished(null, summary, sum.right === sum.total, last);
}

// The end of a try sheet (or of one that could not be tried: refused
// says why): the program's sheet shown with its explanation, the set's
// summary after its last exercise, and the controls for what comes next.
// The focus stays on the last blank, where a screen reader is told how it
// was judged (last), then the summary, in that order: a focus moved to the
// summary would be read before the live region.
function finished(refused, summary, allRight, last) {
  var item = work.item;
  if (item.sheet) {
    var shown = document.createElement('div');
    shown.className = 'sheet tried-sheet';
    while (item.sheet.firstChild) {
      shown.appendChild(item.sheet.firstChild);
    }
    item.sheet = shown;
    work.section.after(shown);
    if (item.status === 0 && !item.explained) {
      item.explained = explanation.make(sheetRows.lines(shown));
    }
    if (item.explained) {
      shown.after(item.explained);
    }
    work.sheetShown = shown;
  }
  var lastOfSet = set.index === set.items.length - 1;
  var summaries = summary ? [summary] : [];
  if (lastOfSet && set.items.length > 1) {
    var whole = document.createElement('p');
    whole.className = 'set-summary';
    whole.tabIndex = -1;
    whole.textContent = tries.setSummaryWords(set.items.map(function (each) {
      return {words: each.words || each.text, done: each.done || null};
    }), set.level);
    work.section.append(whole);
    summaries.push(whole);
  }
  putAwayHelp(false);
  view.setState('tried');
  controls('tried', allRight && set.items.length === 1 && set.level < 4);
  runEnd.say(refused ? 'This exercise could not be tried.' : 'Try sheet done.');
  if (summary) {
    speech.speak([last].concat(summaries.map(function (said) {
      return said.textContent;
    })).join(' '));
    summaries[summaries.length - 1].scrollIntoView({block: 'nearest'});
  } else {
    (lastOfSet ? again : buttons.nextExercise).focus();
    speech.speak(refused + (summaries.length ? ' ' + summaries[0].textContent : ''));
  }
}

// Which of the end of a run's controls a try sheet offers.
function controls(state, nextLevel) {
  var more = set && set.index < set.items.length - 1;
  again.hidden = false;
  buttons.newExercise.hidden = false;
  buttons.nextExercise.hidden = !(state === 'tried' && more);
  buttons.nextLevel.hidden = !(state === 'tried' && nextLevel);
  if (nextLevel) {
    buttons.nextLevel.textContent = 'Next level: ' + (set.level + 1);
  }
}

function hideControls() {
  buttons.newExercise.hidden = true;
  buttons.nextExercise.hidden = true;
  buttons.nextLevel.hidden = true;
}

// The try sheet off the page: a finished one (and its program's sheet)
// kept with the earlier sheets; one not finished dropped, its blanks
// unwritten, though a run's own sheet that it withheld is kept.
function leave() {
  if (!work) {
    set = null;
    return;
  }
  var item = work.item;
  if (view.state() === 'tried') {
    earlierSheets.keepTry(work.section);
    if (work.sheetShown) {
      earlierSheets.keep(work.sheetShown, item.explained, runEnd.words(item.status), item.link || '');
      work.sheetShown.remove();
    }
  } else {
    work.section.remove();
    if (item.fromRun) {
      earlierSheets.keep(item.sheet, item.explained, runEnd.words(0), item.link || '');
    }
  }
  work = null;
  putAwayHelp(false);
  hideControls();
  runEnd.say('');
}

// The next exercise of the set, once one is finished.
function next() {
  var keepSet = set;
  leave();
  set = keepSet;
  set.index++;
  show();
}

// Printed while a try sheet is being written, the page is the worksheets:
// every exercise of the set at its level, each on a page of its own, each
// blank (and each figure that copies one) an empty box.
function printable() {
  worksheets.textContent = '';
  set.items.forEach(function (item, i) {
    var model = modelOf(item, set.level);
    var page = document.createElement('section');
    page.className = 'worksheet';
    var title = document.createElement('h2');
    title.textContent = (set.items.length > 1 ? 'Exercise ' + (i + 1) + ' of ' + set.items.length + ': ' : '') +
      (model ? tries.exerciseWords(model.numbers) : item.text);
    page.append(title);
    if (!model) {
      var refused = document.createElement('p');
      refused.textContent = refusal(item);
      page.append(refused);
    } else {
      var pre = linesOf(model, function () {
        var box = document.createElement('span');
        box.className = 'box';
        return box;
      });
      page.append(pre);
    }
    worksheets.append(page);
  });
}

// Whether a try sheet is being written or has just been.
function active() {
  return work !== null;
}

// Back to the try sheet: its blank being written, or its summary.
function focus() {
  if (!work) {
    return;
  }
  var target = view.state() === 'try' ? work.inputs[work.at] : work.section.querySelector('.set-summary, .try-summary');
  (target || again).focus();
}

document.getElementById('try').addEventListener('click', function () {
  if (view.state() === 'ended') {
    fromRun();
  }
});
buttons.newExercise.addEventListener('click', function () {
  newExercise(set ? set.level : chosenLevel);
});
buttons.nextLevel.addEventListener('click', function () {
  chosenLevel = Math.min(4, set.level + 1);
  newExercise(chosenLevel);
});
buttons.nextExercise.addEventListener('click', function () {
  if (view.state() === 'tried' && set && set.index < set.items.length - 1) {
    next();
  }
});
// A try link opens its try sheet; an exercise link (#sheet=) opened while
// a try sheet is on the page leaves it for a run, where its numbers wait
// on the line (exercise.js).
window.addEventListener('hashchange', function () {
  var found = links.tryFrom(location.hash);
  if (found) {
    openLink(found);
  } else if (active() && links.exerciseFrom(location.hash) !== '') {
    leave();
    document.getElementById('line').focus();
    runs.start();
  }
});

export {openLink, leave, active, focus};
