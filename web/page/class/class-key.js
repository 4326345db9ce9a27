// For a teacher: the answer key of a class, each student's own exercises
// with the program's sheet for each, compact, a student a page on paper,
// or the marking key, a line an exercise;
// and the worksheets of the whole class, each student's set with their
// name written in.  The names come from the teacher's list and never
// leave the page.

import {plainName, shownName, studentSet} from '../common/class/draw.js';
import {figure} from '../common/sheet/figures.js';
import {trySheet} from '../common/try/model.js';
import {keySheet} from '../try/key.js';
import {printable} from '../try/print.js';
import {workAll, workedNow} from '../run/worked.js';
import {exercise, refusal, withWork} from '../try/set-exercises.js';

/** @typedef {import('../common/class/settings.js').ClassSettings} ClassSettings */

// The names of a list, one a line, each once (two lines of one plain
// name are one student), as shown.
/** @param {string} text */
export function namesIn(text) {
  /** @type {Map<string, string>} */
  const names = new Map();
  for (const line of text.split('\n')) {
    const name = shownName(line);
    if (name !== '' && !names.has(plainName(name))) {
      names.set(plainName(name), name);
    }
  }
  return [...names.values()];
}

// Each name's set, worked: [{name, set}], the set null where the class's
// ranges make none.
/**
 * @param {ClassSettings} settings
 * @param {string[]} names
 */
async function setsOf(settings, names) {
  const sets = names.map((name) => ({name, set: studentSet(settings, name)}));
  await workAll(sets.flatMap((each) => each.set ?? []));
  return sets;
}

// A key's section#class-key and its title, which takes the focus once it
// is shown: what it is, for how many students and exercises.
/**
 * @param {string} kind
 * @param {ClassSettings} settings
 * @param {string[]} names
 */
function keySection(kind, settings, names) {
  const section = document.createElement('section');
  section.id = 'class-key';
  section.setAttribute('aria-labelledby', 'class-key-title');
  const title = document.createElement('h2');
  title.id = 'class-key-title';
  title.tabIndex = -1;
  title.textContent = kind + ': ' + names.length + (names.length === 1 ? ' student, ' : ' students, ') +
    settings.count + (settings.count === 1 ? ' exercise each' : ' exercises each');
  section.append(title);
  return {section, title};
}

// The key of the names, as section#class-key, and its title: for each
// student an element with data-student holding each exercise's sheet
// (data-numbers).
/**
 * @param {ClassSettings} settings
 * @param {string[]} names
 */
export async function classKey(settings, names) {
  const sets = await setsOf(settings, names);
  const {section, title} = keySection('Answer key', settings, names);
  for (const {name, set} of sets) {
    const part = document.createElement('section');
    part.className = 'student-key';
    part.dataset.student = name;
    const heading = document.createElement('h3');
    heading.textContent = name;
    part.append(heading);
    if (!set) {
      const none = document.createElement('p');
      none.textContent = 'The class\u2019s ranges leave no exercise worth working.';
      part.append(none);
    }
    (set ?? []).forEach((numbers, i) => {
      // Under the student's own heading.
      part.append(keySheet({text: numbers.join(' '), numbers}, i, workedNow(numbers), 'h4'));
    });
    section.append(part);
  }
  return {section, title};
}

// The marking key of the names, as section#class-key, and its title: a
// table of a line an exercise, for marking at a glance (the student, the
// numbers, the rows the power picks with their figures, the answer), in
// place of a student a page.
/**
 * @param {ClassSettings} settings
 * @param {string[]} names
 */
export async function classMarkingKey(settings, names) {
  const sets = await setsOf(settings, names);
  const {section, title} = keySection('Marking key', settings, names);
  const table = document.createElement('table');
  table.className = 'marking';
  table.setAttribute('aria-labelledby', title.id);
  const head = document.createElement('tr');
  for (const words of ['Student', 'Exercise', 'Number, power, mod', 'Rows picked (row: figure)', 'Answer']) {
    const th = Object.assign(document.createElement('th'), {scope: 'col', textContent: words});
    head.append(th);
  }
  table.createTHead().append(head);
  const body = table.createTBody();
  for (const {name, set} of sets) {
    if (!set) {
      const line = body.insertRow();
      line.append(Object.assign(document.createElement('th'), {scope: 'row', textContent: name}));
      Object.assign(line.insertCell(), {colSpan: 4, textContent: 'The class\u2019s ranges leave no exercise worth working.'});
      continue;
    }
    set.forEach((numbers, i) => {
      const line = body.insertRow();
      line.dataset.student = name;
      line.dataset.numbers = numbers.join(',');
      line.append(Object.assign(document.createElement('th'), {scope: 'row', textContent: name}));
      const sheet = workedNow(numbers)?.sheet ?? null;
      const answer = sheet ? trySheet(sheet, 1)?.blanks.find((blank) => blank.line.kind === 'answer')?.value : null;
      for (const text of [String(i + 1), numbers.join(', '), sheet ? sheet.picked.map((row) => row + ': ' +
        figure(sheet.rows[row - 1].value)).join(', ') || 'none' : '', answer ?? '']) {
        line.insertCell().textContent = text;
      }
    });
  }
  section.append(table);
  return {section, title};
}

// The worksheets of the names, each student's set at the class's level
// with their name on it, put where the page prints them.
// sharing: the exercises of each student share pages.
/**
 * @param {ClassSettings} settings
 * @param {string[]} names
 * @param {boolean} [sharing]
 */
export async function classWorksheets(settings, names, sharing = false) {
  const sets = await setsOf(settings, names);
  sets.forEach(({name, set}, i) => {
    const exercises = (set ?? []).map((numbers) => withWork(exercise(numbers.join(' '), numbers), workedNow(numbers)));
    printable({exercises, level: settings.level}, (each) => (each.sheet ? trySheet(each.sheet, settings.level) : null),
      refusal, {student: name, after: i > 0, sharing});
  });
}
