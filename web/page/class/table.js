// For a teacher: the class table, read from the result codes the students
// hand in (textarea#results), a row a student, named as the teacher's
// list writes them, with the listed students who have no code yet and
// the names not on the list marked; kept in this browser's local storage
// for the class, so that it is there after a reload; cleared, printed, or
// downloaded as a spreadsheet or as CSV for a gradebook (its own
// controls).  Nothing is sent.

import {studentSet} from '../common/class/draw.js';
import {codesIn} from '../common/class/hand-in.js';
import {addCodes, byList, classSlipWords, csvOf, nameOfCheck, rowOf, tableLines, takenWords} from
  '../common/class/results.js';
import {classId, keptAs} from '../common/class/settings.js';
import {xlsxOf} from '../common/class/xlsx.js';
import {trySheet} from '../common/try/model.js';
import {skillOf} from '../common/try/skills.js';
import {countWords, exerciseWords} from '../common/try/words.js';
import {byId} from '../elements.js';
import {printOnly} from '../view/print-only.js';
import {store} from '../store.js';
import {workAll, workedNow} from '../run/worked.js';

/**
 * @typedef {import('../common/class/settings.js').ClassSettings} ClassSettings
 * @typedef {import('../common/class/results.js').Row} Row
 * @typedef {import('../common/class/results.js').ClassExercise} ClassExercise
 * @typedef {import('../common/class/results.js').Found} Found
 */

const table = /** @type {HTMLTableElement} */ (byId('class-table'));
const refusedList = byId('results-refused');
const note = byId('table-note');

/** @type {{settings: ClassSettings, rows: Row[]} | null} */
let shown = null;
// The teacher's list of names for the class on the page (teach.js's).
/** @type {string[]} */
let listed = [];

// The codes kept for the class ([] where this browser keeps none), and
// what the table's note says where it could not read them.
/** @param {ClassSettings} settings */
function keptCodes(settings) {
  const got = store.read('class-table', keptAs(settings));
  const said = got.kept === 'off' ? notKept
    : got.kept === 'unreadable' || got.kept === 'newer' ? 'The table kept in this browser could not be read: it ' +
      'starts again empty.' : '';
  return {codes: /** @type {{code: string, name: string}[]} */ (got.data), said};
}

const notKept = 'This browser keeps nothing for this page: the table is gone on reload.';

/**
 * @param {ClassSettings} settings
 * @param {Row[]} rows
 */
function keep(settings, rows) {
  return store.write('class-table', keptAs(settings), rows.map((row) => ({code: row.code,
    name: row.steps && row.named ? row.student : ''})));
}

// A student's exercises, as the class gives them to the name: in words,
// with their blanks at the class's level; null where they are not worked.
/**
 * @param {ClassSettings} settings
 * @param {string} name
 * @returns {ClassExercise[] | null}
 */
function exercisesOf(settings, name) {
  const set = studentSet(settings, name);
  /** @type {ClassExercise[]} */
  const own = [];
  for (const numbers of set ?? []) {
    const sheet = workedNow(numbers)?.sheet;
    const model = sheet ? trySheet(sheet, settings.level) : null;
    if (!model) {
      return null;
    }
    own.push({words: exerciseWords(model.numbers), blanks: model.blanks,
      skills: model.blanks.map((blank) => skillOf(model, blank))});
  }
  return set ? own : null;
}

// The name a code found gives, or whose check it carries: on the
// teacher's list, else the one its result was copied with.
/**
 * @param {Found} found
 * @returns {string | null}
 */
function nameFound(found) {
  const decoded = found.decoded;
  return 'result' in decoded ? decoded.result.name : 'short' in decoded
    ? nameOfCheck(decoded.short.check, [...listed, ...found.title === null ? [] : [found.title]]) : null;
}

// Codes found read into the rows: first each named student's sheets
// worked.
/**
 * @param {ClassSettings} settings
 * @param {Row[]} rows
 * @param {Found[]} found each decoded once: for the names to work, then for its row
 */
async function read(settings, rows, found) {
  const id = classId(settings);
  const names = found.flatMap((each) => {
    const name = nameFound(each);
    return name === null ? [] : [name];
  });
  await workAll(names.flatMap((name) => studentSet(settings, name) ?? []));
  return addCodes(rows, found, (code, decoded, title) => rowOf(code, id, (name) => exercisesOf(settings, name),
    decoded, () => nameFound({line: 0, code, decoded, title})));
}

/**
 * @param {HTMLElement} row
 * @param {string} tag
 * @param {string} text
 */
function cell(row, tag, text) {
  const made = document.createElement(tag);
  made.textContent = text;
  row.append(made);
  return made;
}

// A count at a glance ("5/6": right at the first try, of all), with its
// words for a screen reader and a pointer's tip; marked where there were
// slips.
/**
 * @param {HTMLElement} line
 * @param {import('../common/try/outcome.js').Summary | import('../common/try/outcome.js').Counts} done
 * @param {string} words what it counts, said in full
 * @param {string} tip
 */
function glance(line, done, words, tip) {
  // The count alone, read as it is shown ("2/3"): words hidden inside a
  // cell (placed off it, for a screen reader) lost the cell its column's
  // header in Orca with Firefox.  The words are the cell's tip, and the
  // slips the Slips column's.
  const each = cell(line, 'td', done.right + '/' + done.total);
  each.dataset.words = words;
  each.title = tip;
  if (done.right < done.total) {
    each.classList.add('slipped');
  }
}

// One line a student: their name, the day, each exercise and the whole
// set at a glance, and their slips on demand; then the class's slips by
// step.
function draw() {
  if (!shown) {
    return;
  }
  const {settings, rows} = shown;
  const head = document.createElement('tr');
  ['Student', 'Date'].forEach((words) => cell(head, 'th', words).setAttribute('scope', 'col'));
  for (let i = 1; i <= settings.count; i++) {
    // Short, to keep the columns narrow, and the same to a screen reader:
    // Orca with Firefox names a cell's column by the header's own text,
    // not by a name given to it.
    cell(head, 'th', 'Ex. ' + i).setAttribute('scope', 'col');
  }
  ['Whole set', 'Slips'].forEach((words) => cell(head, 'th', words).setAttribute('scope', 'col'));
  table.tHead?.replaceChildren(head);
  table.tBodies[0].replaceChildren(...byList(rows, listed).map(({name, row, onList}) => {
    const line = document.createElement('tr');
    line.dataset.student = name;
    const head = cell(line, 'th', name);
    head.setAttribute('scope', 'row');
    if (!onList) {
      line.dataset.unlisted = '';
      head.append(' ', Object.assign(document.createElement('small'), {textContent: '(not on your list)'}));
    }
    if (!row) {
      line.dataset.missing = '';
      /** @type {HTMLTableCellElement} */ (cell(line, 'td', 'No code yet.')).colSpan = settings.count + 3;
      return line;
    }
    cell(line, 'td', row.day);
    const noun = row.steps ? ' steps' : '';
    for (const {words, done} of row.exercises) {
      const full = countWords(done, noun) + '.' + (done.slips.length > 0 ? ' Slips: ' + done.slips.join('; ') + '.' : '');
      glance(line, done, full, words + ': ' + full);
    }
    glance(line, row.total, countWords(row.total, noun) + '.', countWords(row.total, noun) + '.');
    line.append(slipsCell(row));
    return line;
  }));
  const summary = document.createElement('tr');
  cell(summary, 'th', 'Slips by step').setAttribute('scope', 'row');
  /** @type {HTMLTableCellElement} */ (cell(summary, 'td', classSlipWords(rows))).colSpan = settings.count + 3;
  table.tFoot?.replaceChildren(summary);
  table.hidden = false;
}

// A student's slips, each exercise's, shown on demand.
/** @param {Row} row */
function slipsCell(row) {
  const each = document.createElement('td');
  const slips = row.exercises.flatMap(({done}, i) => done.slips.map((slip) => 'Exercise ' + (i + 1) + ': ' + slip));
  if (slips.length === 0) {
    each.textContent = 'none';
    return each;
  }
  const more = document.createElement('details');
  more.append(Object.assign(document.createElement('summary'), {textContent: slips.length === 1 ? '1 slip'
    : slips.length + ' slips'}), Object.assign(document.createElement('ul'), {}));
  /** @type {HTMLElement} */ (more.lastChild).append(...slips.map((slip) =>
    Object.assign(document.createElement('li'), {textContent: slip})));
  each.append(more);
  return each;
}

// The teacher's list of names, as the table writes them (namesIn's).
/** @param {string[]} names */
export function listNames(names) {
  listed = names;
  draw();
}

// The table of a class, from the codes kept for it.
/** @param {ClassSettings} settings */
export async function open(settings) {
  const mine = {settings, rows: /** @type {Row[]} */ ([])};
  shown = mine;
  refusedList.textContent = '';
  note.textContent = '';
  const {codes, said} = keptCodes(settings);
  const kept = await read(settings, [], codes.flatMap(({code, name}) => codesIn(code).map((found) => ({...found,
    title: name || null}))));
  if (shown === mine) {
    mine.rows = kept.rows;
    draw();
    note.textContent = said;
  }
}

// The codes typed in textarea#results, added: a refused line named with
// why, in an alert; the codes taken are cleared from the box.
/** @param {HTMLTextAreaElement} box */
export async function add(box) {
  const mine = shown;
  if (!mine) {
    return;
  }
  const got = await read(mine.settings, mine.rows, codesIn(box.value));
  if (shown !== mine) {
    return;
  }
  mine.rows = got.rows;
  draw();
  const stored = keep(mine.settings, mine.rows);
  box.value = got.refused.map((each) => each.code).join('\n');
  refusedList.replaceChildren(...got.refused.map((each) => Object.assign(document.createElement('p'),
    {textContent: 'Line ' + each.line + ' was not added: ' + each.why})));
  note.textContent = takenWords(got.taken) + (stored ? '' : ' ' + notKept);
}

export function clear() {
  if (shown) {
    shown.rows = [];
    keep(shown.settings, []);
    draw();
    note.textContent = 'Table cleared.';
  }
}

// The table downloaded: as a spreadsheet (.xlsx), which every spreadsheet
// program opens with its accents right, or as CSV (UTF-8, marked so by
// its byte-order mark) for a gradebook's import.
/** @param {'xlsx' | 'csv'} kind */
function download(kind) {
  if (!shown) {
    return;
  }
  const {rows, settings} = shown;
  const blob = kind === 'xlsx'
    ? new Blob([xlsxOf(tableLines(rows, settings.count, listed), 'Class ' + settings.seed)],
      {type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'})
    : new Blob(['\ufeff' + csvOf(rows, settings.count, listed)], {type: 'text/csv'});
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'class-' + settings.seed + '.' + kind;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  note.textContent = kind === 'xlsx' ? 'Spreadsheet downloaded.' : 'CSV downloaded.';
}

export function leave() {
  shown = null;
}

byId('download-spreadsheet').addEventListener('click', () => download('xlsx'));
byId('download-table').addEventListener('click', () => download('csv'));
byId('print-table').addEventListener('click', () => printOnly(byId('class-table-title'), table));
