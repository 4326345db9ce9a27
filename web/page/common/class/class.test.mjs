// A teacher's class, in node: its links, each student's numbers from the
// seed and the name, the result code and its checks, and the class table
// read from codes, on the program's own sheets.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {run, sheetOf} from '../native-sheets.mjs';
import {summary} from '../try/judge.js';
import {trySheet} from '../try/model.js';
import {exerciseWords, figureName} from '../try/words.js';
import {classFileText, merged, readClassFile} from './class-file.js';
import {checkLetters, decode, encode, encodeShort, nameCheck} from './code.js';
import {longestName, nameTooLong, plainName, randomFrom, studentSet} from './draw.js';
import {outcomeOf, outcomes} from '../try/outcome.js';
import {skillNames, skillOf, skills} from '../try/skills.js';
import {codesIn} from './hand-in.js';
import {addCodes, byList, classSlipWords, csvOf, nameOfCheck, rowOf, stepsOf, takenWords} from './results.js';
import {crc32, xlsxOf} from './xlsx.js';
import {alphabet, classFrom, classId, classLinkTo, defaults, poorRange, problemsIn, seedOf, teacherPartFrom}
  from './settings.js';

const page = 'https://school.example/maths/modpow-sheet.html';
const settings = {...defaults, seed: 'K7Q2M9XA4B', count: 4, level: 2};

describe('class links', () => {
  test('a class link and the teacher\'s page give back the choices they were made from', () => {
    const all = [settings, {...settings, negative: true, level: 4, count: 20, number: [0, 2147483647],
      power: [0, 255], mod: [1, 2147483647]}];
    for (const each of all) {
      for (const kind of /** @type {const} */ (['class', 'teach'])) {
        const link = classLinkTo(`${page}#try=3,5,7`, each, kind);
        assert.ok(link.startsWith(`${page}#${kind}=${each.seed}&`), link);
        assert.deepEqual(classFrom(link.slice(link.indexOf('#')), kind), {settings: each});
      }
    }
    assert.equal(classFrom('#teach', 'teach'), null);
  });

  test('the teacher\'s address carries the teacher\'s part, not the seed: the students\' link, made a teacher\'s ' +
    'address, is another class; a class made before keeps its addresses', () => {
    const teacher = teacherPartFrom(new Uint32Array([0x12345, 0x6789a, 0xbcdef]));
    const made = {...settings, seed: seedOf(teacher), teacher};
    const teach = classLinkTo(page, made, 'teach');
    const students = classLinkTo(page, made);
    assert.ok(teach.startsWith(`${page}#teach=${teacher}&`), teach);
    assert.ok(students.startsWith(`${page}#class=${made.seed}&`), students);
    assert.notEqual(made.seed, teacher);
    assert.deepEqual(classFrom(teach.slice(teach.indexOf('#')), 'teach'), {settings: made});
    const forStudents = Object.fromEntries(Object.entries(made).filter(([key]) => key !== 'teacher'));
    assert.deepEqual(classFrom(students.slice(students.indexOf('#'))), {settings: forStudents});
    // One word changed in the students' link: a teacher's page, of a class
    // whose seed and id are not the students'.
    const changed = classFrom(students.slice(students.indexOf('#')).replace('#class=', '#teach='), 'teach');
    assert.ok(changed && 'settings' in changed);
    assert.notEqual(changed.settings.seed, made.seed);
    assert.notEqual(classId(changed.settings), classId(made));
    assert.notDeepEqual(studentSet(changed.settings, 'Ada Lovelace'), studentSet(made, 'Ada Lovelace'));
    // Seeds differ for every part, in every place.
    const seeds = new Set(Array.from({length: 200}, (_, i) => seedOf(teacherPartFrom(new Uint32Array([i, 7, 7])))));
    assert.equal(seeds.size, 200);
    // A class made before: its teacher's address carries the seed, and opens it.
    const old = classLinkTo(page, settings, 'teach');
    assert.deepEqual(classFrom(old.slice(old.indexOf('#')), 'teach'), {settings});
    assert.equal(classFrom('#try=3,5,7'), null);
  });

  test('a link cut short or altered is broken, never a class of other choices', () => {
    const hash = classLinkTo(page, settings).replace(/^[^#]*/, '');
    const broken = [
      hash.slice(0, -8), // cut short
      hash.replace('count=4', 'count=21'),
      hash.replace('count=4', 'count=0'),
      hash.replace('power=2-63', 'power=2-256'),
      hash.replace('mod=3-40', 'mod=0-40'),
      hash.replace('mod=3-40', 'mod=40-3'),
      hash.replace('number=2-30', 'number=2-2147483648'),
      hash.replace('level=2', 'level=5'),
      hash.replace('negative=0', 'negative=2'),
      hash.replace('K7Q2M9XA4B', 'K7Q2'),
      hash.replace('K7Q2M9XA4B', 'K7Q2M9XA4I'),
      `${hash}&more=1`,
    ];
    for (const each of broken) {
      assert.deepEqual(classFrom(each), {broken: true}, each);
    }
  });

  test('the form\'s choices: each field that cannot make a class is named', () => {
    const cases = [
      [{}, []],
      [{count: 0}, ['count']],
      [{count: 2.5}, ['count']],
      [{number: [30, 2]}, ['number-max']],
      [{power: [0, 300]}, ['power-min']],
      [{mod: [0, 5]}, ['mod-min']],
      [{mod: [5, 5], level: 0}, ['level']],
      [{number: [NaN, 3], power: [9, 8]}, ['number-min', 'power-max']],
    ];
    for (const [change, fields] of cases) {
      assert.deepEqual(problemsIn({...defaults, ...change}).map((problem) => problem.field), fields,
        JSON.stringify(change));
    }
  });

  test('choices that make sets for too few names: the range at fault named, and each of them makes too few', () => {
    const cases = [
      [{power: [0, 0]}, 'power-min'],
      [{power: [1, 2]}, 'power-min'],
      [{power: [8, 8]}, 'power-min'],
      [{number: [0, 1]}, 'number-max'],
      [{mod: [2, 2]}, 'mod-min'],
      [{power: [3, 3]}, 'mod-min'],
    ];
    for (const [change, field] of cases) {
      const chosen = {...defaults, ...change};
      assert.equal(poorRange(chosen).field, field, JSON.stringify(change));
      if (field !== 'mod-min' || change.mod) {
        assert.equal(studentSet({...chosen, seed: 'SEED000001'}, 'Ada'), null, JSON.stringify(change));
      }
    }
  });

  test('a teacher\'s part is twelve letters of the code alphabet, all its 60 bits used, and the class id follows ' +
    'every choice', () => {
    assert.equal(teacherPartFrom(new Uint32Array([0xfffff, 0, 0xfffff])), 'ZZZZ0000ZZZZ');
    assert.equal(teacherPartFrom(new Uint32Array([0, 31 << 15, 1])), '0000000Z1000');
    assert.ok([...teacherPartFrom(new Uint32Array([123456789, 987654321, 5]))].every((c) => alphabet.includes(c)));
    const ids = new Set([settings, {...settings, seed: 'K7Q2M9XA4C'}, {...settings, level: 3},
      {...settings, negative: true}, {...settings, mod: [3, 41]}].map(classId));
    assert.equal(ids.size, 5);
  });
});

describe('each student\'s numbers', () => {
  test('the same name gets the same set, however it is typed; another name or class, another set', () => {
    const set = studentSet(settings, 'Ada Lovelace');
    for (const typed of ['  ada   LOVELACE ', 'Ada\tLovelace', 'ADA LOVELACE']) {
      assert.deepEqual(studentSet(settings, typed), set, typed);
    }
    // An accent typed as one character or as a letter and its mark.
    assert.deepEqual(studentSet(settings, 'Jos\u00e9'), studentSet(settings, 'Jose\u0301'));
    assert.equal(plainName(' Jose\u0301  D\u00cdAZ '), 'jos\u00e9 d\u00edaz');
    assert.notDeepEqual(studentSet({...settings, seed: 'K7Q2M9XA4C'}, 'Ada Lovelace'), set);
    const sets = new Set();
    for (let i = 0; i < 300; i++) {
      sets.add(JSON.stringify(studentSet(settings, `Student ${i}`)));
    }
    assert.equal(sets.size, 300, 'two names of 300 share a set');
  });

  test('names that are one student as people type them fold alike; names plain already keep their numbers', () => {
    const alike = [
      ['O\u2019Brien', 'O\'Brien', 'o\u02bcbrien', 'O`Brien'],
      ['\u0130pek', 'ipek', 'IPEK', '\u0130PEK'],
      ['\u0130PEK YILMAZ', '\u0130pek Y\u0131lmaz', 'ipek yilmaz'],
      ['Stefan Strau\u00df', 'STEFAN STRAUSS', 'Stefan Strauss', 'STEFAN STRAU\u1e9e'],
      ['Jean\u2010Luc', 'Jean\u2013Luc', 'Jean-Luc', 'jean\u2212luc'],
      ['\u201cBo\u201d Diddley', '"Bo" Diddley'],
      ['\u03a3\u03bf\u03c6\u03bf\u03c2', '\u03c3\u03bf\u03c6\u03bf\u03c3', '\u03a3\u039f\u03a6\u039f\u03a3'],
    ];
    for (const names of alike) {
      assert.deepEqual(names.map(plainName), names.map(() => plainName(names[0])), names.join(' / '));
      assert.deepEqual(studentSet(settings, names[1]), studentSet(settings, names[0]), names.join(' / '));
    }
    for (const [one, other] of [['Jos\u00e9', 'Jose'], ['Ana', 'Ann'], ['\u0130pek', 'Ipe'], ['O\'Brien', 'OBrien']]) {
      assert.notEqual(plainName(one), plainName(other), `${one} / ${other}`);
    }
    // The plain form that every set handed out so far was drawn from:
    // names without the folded characters keep it, so their sets stay.
    const before = (name) => name.replace(/[\uD800-\uDFFF]/gu, '\uFFFD').normalize('NFKC').replace(/\s+/g, ' ')
      .replace(/\p{Cc}/gu, '').trim().toLowerCase().normalize('NFKC');
    const random = randomFrom('names');
    const letters = [...'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\u00e0\u00e9\u00ef\u00f1\u00f6\u00c9\u00c7' +
      '\u0106\u0161\u017d\u0142\u0410\u0416\u044f\u0451\u0391\u03a9\u03b1\u03c9\u05d0\u0627\u4e2d\ud55c\u3042 .-\''];
    const names = ['Ada Lovelace', 'Grace Hopper', 'Alan Turing', 'Katherine Johnson', 'Mary Somerville', 'Quenby Tallowmere',
      'Jos\u00e9 Garc\u00eda',
      'JOS\u00c9 GARC\u00cdA', 'ada   LOVELACE', ...Array.from({length: 40}, (_, i) => `student ${i + 1}`),
      ...Array.from({length: 500}, () => Array.from({length: 1 + Math.floor(random() * 20)},
        () => letters[Math.floor(random() * letters.length)]).join(''))];
    for (const name of names) {
      assert.equal(plainName(name), before(name), JSON.stringify(name));
    }
  });

  test('a name is never cut: one of more than the longest is refused, counted in characters', () => {
    assert.equal(nameTooLong('a'.repeat(longestName)), null);
    assert.equal(nameTooLong('\u{1F600}'.repeat(longestName)), null, 'a character beyond 16 bits counted twice');
    assert.match(nameTooLong('a'.repeat(longestName + 1)) ?? '', new RegExp(`at most ${longestName} characters.*` +
      `has ${longestName + 1}\\.`));
  });

  test('every exercise is within the ranges, worth working, and the program works it', () => {
    const classes = [
      settings,
      {...settings, seed: 'NEGATIVE01', negative: true, count: 6},
      {...settings, seed: 'LARGE00001', number: [1000, 2147483647], power: [100, 255], mod: [1000, 2147483647]},
    ];
    for (const each of classes) {
      const signs = new Set();
      for (let i = 0; i < 12; i++) {
        const set = studentSet(each, `Name ${i}`);
        assert.equal(set?.length, each.count);
        assert.equal(new Set(set.map(String)).size, set.length, `${set}: an exercise twice`);
        for (const [number, power, mod] of set.map((numbers) => numbers.map(Number))) {
          const where = `${number} ${power} ${mod}`;
          const within = (value, [least, most]) => Math.abs(value) >= least && Math.abs(value) <= most;
          assert.ok(within(number, each.number) && within(power, each.power) && within(mod, each.mod), where);
          signs.add(Math.sign(number)).add(Math.sign(mod) * 2);
          // The program's own sheet, read by the test: the number's
          // remainder and every picked row not 0 or ±1 (of the mod's size),
          // rows 2 to 8 not all one figure.
          const lines = run(where).lines;
          const rows = lines.flatMap((line) => /= (-?\d+)$/.exec(line)?.slice(1) ?? []).map(BigInt).slice(0, 8);
          const size = BigInt(Math.abs(mod));
          const trivial = (r) => [0n, 1n, size - 1n].includes((r % size + size) % size);
          const reduced = [BigInt(number) % BigInt(mod), ...rows.slice(1)];
          assert.ok(!trivial(reduced[0]), `${where}: the number leaves ${reduced[0]}`);
          assert.ok(new Set(reduced.slice(1)).size > 1, `${where}: rows 2 to 8 all ${reduced[1]}`);
          const picked = reduced.filter((_, k) => (power >> k) & 1);
          assert.ok(picked.length >= 2 && !picked.some(trivial), `${where}: the picked rows ${picked}`);
        }
      }
      assert.deepEqual([...signs].sort((a, b) => a - b), each.negative ? [-2, -1, 1, 2] : [1, 2], JSON.stringify(each));
    }
  });

  test('ranges that leave nothing worth working make no set, and repeats only where they must', () => {
    assert.equal(studentSet({...settings, mod: [2, 2]}, 'Ada'), null); // every remainder 0 or 1
    assert.equal(studentSet({...settings, power: [0, 1]}, 'Ada'), null); // no product to work
    // 3 to the power 3, 5 or 6 modulo 7 is all there is: four exercises
    // hold all three and one of them again.
    const few = studentSet({...settings, number: [3, 3], power: [3, 6], mod: [7, 7]}, 'Ada');
    assert.deepEqual(new Set(few.map(String)), new Set(['3,3,7', '3,5,7', '3,6,7']));
  });
});

// A student's own exercises at the class's level: their blanks, from the
// program's sheets.
function ownExercises(each, name) {
  return studentSet(each, name).map((numbers) => {
    const model = trySheet(sheetOf(numbers.join(' ')), each.level);
    return {words: exerciseWords(model.numbers), blanks: model.blanks,
      skills: model.blanks.map((blank) => skillOf(model, blank))};
  });
}

describe('result codes', () => {
  const results = [
    {classId: 0, day: '2025-01-01', name: 'Ada', exercises: [[0]]},
    {classId: 0xfffff, day: '2026-12-31', name: 'Zo\u00eb \u674e \u{1F600}', exercises: [[0, 1, 2, 3], [3, 2, 1, 0, 0]]},
    {classId: 12345, day: '2027-01-02', name: 'N'.repeat(40), exercises: Array.from({length: 20},
      (_, i) => Array.from({length: 60}, (_, k) => (i + k) % 4))},
  ];

  test('a code gives back what it carries, typed in any case and in groups', () => {
    for (const result of results) {
      const code = encode(result);
      assert.match(code, /^[0-9A-HJKMNP-TV-Z]+$/);
      assert.deepEqual(decode(code), {result});
      const grouped = code.toLowerCase().replace(/(.{4})/g, '$1 ').replace(/ (?=.)/, '-');
      assert.deepEqual(decode(` ${grouped}\t`), {result}, grouped);
    }
    // A short set at a low level, with a short name, is a few dozen letters.
    assert.ok(encode({classId: 1, day: '2027-01-02', name: 'Ada Lovelace',
      exercises: Array(5).fill([0, 1, 0])}).length <= 45);
  });

  const shortResults = [
    {classId: 0, day: '2025-01-01', check: 0, exercises: [[0, 0, 0, 0, 1]]},
    {classId: 0xfffff, day: '2026-12-31', check: 0xfffff, exercises: [[1, 2, 3, 1, 2], null, [0, 0, 1, 3, 2]]},
    {classId: 777, day: '2027-01-02', check: nameCheck('ada lovelace'), exercises: Array.from({length: 20},
      (_, i) => (i % 7 === 3 ? null : [1, (i % 3) + 1, 1, 2, 3]))},
  ];

  test('a short code gives back what it carries; at most 30 letters for 5 exercises at any level and 60 for 20 at ' +
    'level 4, whatever the name, measured over random sets', (t) => {
    for (const result of shortResults) {
      const code = encodeShort(result);
      assert.match(code, /^[0-9A-HJKMNP-TV-Z]+$/);
      assert.deepEqual(decode(code), {short: result});
      assert.deepEqual(decode(code.toLowerCase().replace(/(.{5})/g, '$1 ')), {short: result});
    }
    const random = randomFrom('code lengths');
    const lengths = (count, level, sets) => Array.from({length: sets}, (_, n) => {
      const each = {...settings, seed: 'LENGTHS' + n, count, level, number: [2, 2147483647], power: [3, 255],
        mod: [2, 2147483647], negative: n % 2 === 1};
      const name = 'Student ' + n + ' ' + 'x'.repeat(Math.floor(random() * 60));
      const own = ownExercises(each, name);
      const tries = [['right'], ['wrong', 'right'], ['wrong', 'wrong', 'shown']];
      const result = {classId: classId(each), day: '2027-01-02', check: nameCheck(plainName(name)),
        exercises: own.map((exercise) => (random() < 0.1 ? null : stepsOf({blanks: exercise.blanks.map((_, b) =>
          ({skill: exercise.skills[b], outcome: outcomeOf(tries[Math.floor(random() * 3)])}))})))};
      const code = encodeShort(result);
      assert.deepEqual(decode(code), {short: result}, name);
      return code.length;
    });
    for (const [count, level, most] of [[5, 1, 30], [5, 2, 30], [5, 3, 30], [5, 4, 30], [20, 4, 60]]) {
      const seen = lengths(count, level, count === 5 ? 12 : 6);
      t.diagnostic(`${count} exercises at level ${level}: ${Math.min(...seen)} to ${Math.max(...seen)} letters`);
      assert.ok(Math.max(...seen) <= most, `${count} exercises at level ${level}: ${seen}`);
    }
  });

  test('every letter changed, every two neighbours swapped, a letter lost or added: refused', () => {
    for (const code of [...results.slice(0, 2).map(encode), ...shortResults.slice(0, 2).map(encodeShort)]) {
      const altered = [];
      for (let i = 0; i < code.length; i++) {
        for (const c of alphabet) {
          if (c !== code[i]) {
            altered.push(code.slice(0, i) + c + code.slice(i + 1));
          }
        }
        if (i + 1 < code.length && code[i] !== code[i + 1]) {
          altered.push(code.slice(0, i) + code[i + 1] + code[i] + code.slice(i + 2));
        }
        altered.push(code.slice(0, i) + code.slice(i + 1));
      }
      altered.push(`${code}0`, code.slice(0, 11));
      for (const each of altered) {
        assert.ok('error' in decode(each), `${code} as ${each} was taken`);
      }
    }
    const cases = [
      [encode(results[0]).replace(/.$/, 'U'), /holds \u201cU\u201d/],
      ['ABC', /too short/],
      [encode(results[0]).replace(/^./, 'Z').slice(0, -2), /check letters/],
    ];
    for (const [code, why] of cases) {
      assert.match(decode(code).error, why, code);
    }
  });

  test('a code as people write and copy it: O for 0, I and L for 1, dashes and spaces of every kind, any width', () => {
    const code = encode({...results[0], name: 'Ada 01 Lovelace 1010'});
    assert.match(code, /[01]/, 'the code has a 0 or a 1 to write as a letter');
    const wanted = decode(code);
    const ways = [
      code.replace(/0/g, 'O').replace(/1/g, 'I'),
      code.replace(/0/g, 'o').replace(/1/g, 'l'),
      code.replace(/(.{4})/g, '$1\u2013'),
      code.replace(/(.{4})/g, '$1\u00a0\u200b'),
      code.replace(/(.{4})/g, '$1\u2212 '),
      [...code].map((c) => String.fromCharCode(c.charCodeAt(0) + 0xfee0)).join(''),
    ];
    for (const way of ways) {
      assert.deepEqual(decode(way), wanted, JSON.stringify(way));
    }
  });
});

describe('the class table', () => {
  const id = classId(settings);
  const exercisesOf = (name) => ownExercises(settings, name);
  // A student's code, each blank's tries as slip(exercise, blank) says.
  const codeFor = (name, slip = () => ['right']) => {
    const own = exercisesOf(name);
    return encode({classId: id, day: '2027-01-02', name,
      exercises: own.map((each, e) => each.blanks.map((_, b) => outcomes.indexOf(outcomeOf(slip(e, b)))))});
  };
  // The same as the page hands it out now: a short code, each skill by its
  // blanks' worst outcome.
  const shortFor = (name, slip = () => ['right'], {worked = () => true} = {}) => {
    const own = exercisesOf(name);
    return encodeShort({classId: id, day: '2027-01-02', check: nameCheck(plainName(name)),
      exercises: own.map((each, e) => (worked(e) ? stepsOf({blanks: each.blanks.map((_, b) =>
        ({skill: each.skills[b], outcome: outcomeOf(slip(e, b))}))}) : null))});
  };

  test('a short code is read against the listed student its name\'s check fits: each exercise by its skills, the ' +
    'slips by skill; a name on no list by its check', () => {
    const slip = (e, b) => (e === 1 && b === 0 ? ['wrong', 'right'] : e === 2 && b === 1 ? ['wrong', 'wrong', 'shown']
      : ['right']);
    const code = shortFor('Ada Lovelace', slip, {worked: (e) => e !== 3});
    const own = exercisesOf('Ada Lovelace');
    const listed = ['Grace Hopper', 'ADA LOVELACE'];
    const got = rowOf(code, id, exercisesOf, decode(code), (check) => nameOfCheck(check, listed));
    assert.deepEqual([got.row.student, got.row.plain, got.row.named, got.row.steps, got.row.day],
      ['ADA LOVELACE', 'ada lovelace', true, true, '2027-01-02']);
    const stepsIn = (each) => skills.filter((skill) => each.skills.includes(skill));
    assert.deepEqual(got.row.exercises.map((each) => each.words), own.map((each) => each.words));
    assert.deepEqual(got.row.exercises.map((each) => each.done.total), own.map((each) => stepsIn(each).length));
    assert.deepEqual(got.row.exercises.map((each) => each.done.slips), [[], [skillNames[own[1].skills[0]]],
      [skillNames[own[2].skills[1]]], stepsIn(own[3]).map((skill) => skillNames[skill])]);
    assert.deepEqual(got.row.exercises.map(({done}) => [done.right, done.second, done.shown]), [
      [stepsIn(own[0]).length, 0, 0], [stepsIn(own[1]).length - 1, 1, 0], [stepsIn(own[2]).length - 1, 0, 1],
      [0, 0, 0]]);
    // No name known fits its check: a row all the same, named by the check.
    const unnamed = rowOf(code, id, exercisesOf, decode(code), () => null);
    const check = checkLetters(nameCheck('ada lovelace'));
    assert.deepEqual([unnamed.row.student, unnamed.row.plain, unnamed.row.named],
      [`A name not on your list (its check: ${check})`, `check ${check}`, false]);
    // Its exercises worked read the same; the one not worked has no
    // steps known to count.
    assert.deepEqual(unnamed.row.exercises.slice(0, 3).map((each) => each.done),
      got.row.exercises.slice(0, 3).map((each) => each.done));
    assert.deepEqual(unnamed.row.exercises[3].done.total, 0);
    // Refused: another class's, one whose skills are not the student's
    // exercises' (the binary line is no blank below level 4).
    const other = encodeShort({classId: classId({...settings, seed: 'SECOND0001'}), day: '2027-01-02',
      check: nameCheck('ada lovelace'), exercises: [[0, 0, 0, 0, 1]]});
    assert.match(rowOf(other, id, exercisesOf, decode(other), () => 'Ada Lovelace').error, /another class/);
    const steps = decode(code).short.exercises.map((each) => each && [1, ...each.slice(1)]);
    const forged = encodeShort({...decode(code).short, exercises: steps});
    assert.match(rowOf(forged, id, exercisesOf, decode(forged), () => 'Ada Lovelace').error,
      /does not fit the exercises this class gives Ada Lovelace\.$/);
  });

  test('where the class slips: each step\'s slips over every row, from old codes and short ones alike, the most ' +
    'first; the hardest named', () => {
    const names = ['Ada Lovelace', 'Grace Hopper', 'Alan Turing'];
    // Ada's an old code, a slip at every product; the others short codes,
    // a slip at every product and at the answer.
    const rows = names.map((name, n) => {
      const made = (n === 0 ? codeFor : shortFor)(name, (e, b) => {
        const skill = exercisesOf(name)[e].skills[b];
        return skill === 'multiply' || skill === 'answer' && n > 0 ? ['wrong', 'right'] : ['right'];
      });
      return rowOf(made, id, exercisesOf, decode(made), () => name).row;
    });
    const withProducts = (name) => exercisesOf(name).map((each) => each.skills.filter((skill) =>
      skill === 'multiply').length);
    const products = [withProducts(names[0]).reduce((sum, count) => sum + count, 0),
      ...names.slice(1).map((name) => withProducts(name).filter((count) => count > 0).length)];
    assert.deepEqual(rows.map((row) => row.stepSlips[skills.indexOf('multiply')]), products);
    assert.deepEqual(rows.map((row) => row.stepSlips[skills.indexOf('answer')]), [0, 4, 4]);
    const all = products.reduce((sum, count) => sum + count, 0);
    assert.ok(all > 8, `${all} slips on the products`);
    assert.equal(classSlipWords(rows), `the products: ${all}, the answer: 8. The class finds the products hardest.`);
    assert.equal(classSlipWords([]), 'No slips yet.');
  });

  test('a short code\'s name from the result it was copied with, where the list does not have it', () => {
    const code = shortFor('Mary Somerville');
    const text = ['Result to hand in: Mary Somerville, 2027-01-02', 'Exercise 1: all right.', `Result code: ${code}`,
      '', shortFor('Ada Lovelace'), 'Result to hand in: Grace Hopper, 2027-01-02', `Result code: ${code}`].join('\n');
    const found = codesIn(text);
    assert.deepEqual(found.map((each) => each.title), ['Mary Somerville', null, 'Grace Hopper']);
    const read = (each, decoded, title) => rowOf(each, id, exercisesOf, decoded,
      (check) => nameOfCheck(check, ['Ada Lovelace', ...title === null ? [] : [title]]));
    const got = addCodes([], found, read);
    // The third's title is not the name its check fits: it names no one.
    assert.deepEqual(got.rows.map((row) => row.student), ['Mary Somerville', 'Ada Lovelace',
      `A name not on your list (its check: ${checkLetters(nameCheck('mary somerville'))})`]);
    assert.deepEqual(got.taken, {added: 3, replaced: 0, there: 0});
    assert.deepEqual(got.refused, []);
  });

  test('a code is read against the student\'s own exercises: counts and slips as their try sheets summed them', () => {
    const slip = (e, b) => (e === 1 && b === 0 ? ['wrong', 'right'] : e === 2 && b === 1 ? ['wrong', 'wrong', 'shown']
      : ['right']);
    const got = rowOf(codeFor('Ada Lovelace', slip), id, exercisesOf);
    const own = exercisesOf('Ada Lovelace');
    assert.deepEqual(got.row.exercises, own.map((each, e) => ({words: each.words,
      done: summary(each.blanks, each.blanks.map((_, b) => slip(e, b)))})));
    assert.deepEqual(got.row.exercises.map((each) => each.done.slips), [[], [figureName(own[1].blanks[0])],
      [figureName(own[2].blanks[1])], []]);
    const figures = own.reduce((sum, each) => sum + each.blanks.length, 0);
    assert.deepEqual(got.row.total, {right: figures - 2, second: 1, shown: 1, total: figures});
    assert.deepEqual([got.row.student, got.row.plain, got.row.day], ['Ada Lovelace', 'ada lovelace', '2027-01-02']);
  });

  test('a code of another class, or not this student\'s, is refused with why', () => {
    const other = {...settings, seed: 'SECOND0001'};
    const cases = [
      [encode({classId: classId(other), day: '2027-01-02', name: 'Ada', exercises: [[0]]}), /another class/],
      [encode({classId: id, day: '2027-01-02', name: 'Ada', exercises: [[0, 0]]}), /does not fit .* Ada\.$/],
      ['ABCDEFGHJKMN', /check letters/],
    ];
    for (const [code, why] of cases) {
      assert.match(rowOf(code, id, exercisesOf).error, why, code);
    }
  });

  test('codes pasted: a student\'s newer code replaces their row; a refused line is named and adds nothing', () => {
    const read = (code, decoded) => rowOf(code, id, exercisesOf, decoded);
    const ada = codeFor('Ada');
    const grace = codeFor('Grace', (e, b) => (b === 0 ? ['wrong', 'shown'] : ['right']));
    const first = addCodes([], codesIn(`${ada}\n\n  ${grace}  \n${ada.slice(1)}`), read);
    assert.deepEqual(first.rows.map((row) => row.student), ['Ada', 'Grace']);
    assert.deepEqual(first.refused.map((each) => each.line), [4]);
    const later = codeFor(' ADA ', (e, b) => (b === 1 ? ['wrong', 'right'] : ['right']));
    const again = addCodes(first.rows, codesIn(later), read);
    assert.deepEqual(again.rows.map((row) => [row.student, row.total.second]), [['ADA', 4], ['Grace', 0]]);
    assert.deepEqual(again.refused, []);
    // What each code did, counted and said.
    assert.deepEqual([first.taken, again.taken], [{added: 2, replaced: 0, there: 0}, {added: 0, replaced: 1, there: 0}]);
    const twice = addCodes(again.rows, codesIn([grace, grace, codeFor('Alan')].join('\n')), read);
    assert.deepEqual(twice.taken, {added: 1, replaced: 0, there: 2});
    assert.equal(twice.rows.length, 3);
    const cases = [[{added: 1, replaced: 0, there: 0}, '1 code added.'], [{added: 0, replaced: 0, there: 0},
      '0 codes added.'], [{added: 0, replaced: 0, there: 2}, '2 codes already in the table.'],
    [{added: 3, replaced: 1, there: 1}, '3 codes added, 1 code replaced a student\u2019s earlier one, 1 code already ' +
      'in the table.'], [{added: 0, replaced: 2, there: 0}, '2 codes replaced students\u2019 earlier ones.']];
    for (const [taken, words] of cases) {
      assert.equal(takenWords(taken), words);
    }
  });

  test('codes read out of whatever a student hands in, each once, and nothing else', () => {
    const ada = codeFor('Ada');
    const grace = codeFor('Grace');
    const grouped = (code) => code.replace(/(.{4})(?=.)/g, '$1 ');
    const copied = (code, name) => [`Result to hand in: ${name}, 2027-01-02`, 'Exercise 1: 7 to the power 5 modulo 9, ' +
      'level 2: all 4 figures right at the first try.', `Result code: ${code}`].join('\n');
    const cut = (code, at) => [code.slice(0, at), code.slice(at)];
    const cases = [
      ['a code a line', `${ada}\n${grace}`, [ada, grace]],
      ['a result copied whole', copied(ada, 'Ada'), [ada]],
      ['two results copied whole, one after the other', `${copied(ada, 'Ada')}\n\n${copied(grace, 'Grace')}`,
        [ada, grace]],
      ['a mail that quotes a result, its code wrapped', ['Hello Ms Smith,', '', 'Thanks', '', ...[`Result to hand ` +
        `in: Ada, 2027-01-02`, 'Exercise 1: 7 to the power 5 modulo 9, level 2: all right.',
      `Result code: ${grouped(ada).slice(0, 20)}`, grouped(ada).slice(20)].map((line) => `> ${line}`), '', 'Ada'].join('\n'),
      [ada]],
      ['a code split over two lines', cut(ada, 17).join('\n') + '\n' + grace, [ada, grace]],
      ['dashes, no-break and zero-width spaces', grouped(ada).replace(/ /g, '\u2013') + '\n' +
        grouped(grace).replace(/ /g, '\u00a0\u200b'), [ada, grace]],
      ['O for 0, I and L for 1, in lower case', ada.replace(/0/g, 'O').replace(/1/g, 'l').toLowerCase(), [ada]],
    ];
    const read = (code, decoded) => rowOf(code, id, exercisesOf, decoded);
    for (const [what, text, codes] of cases) {
      const got = addCodes([], codesIn(text), read);
      assert.deepEqual(got.refused, [], what);
      assert.deepEqual(got.rows.map((row) => row.code), codes, what);
    }
    // A code mistyped is still refused, with its line, and not joined to
    // the whole code after it.
    const bad = ada.slice(0, 10) + (ada[10] === 'A' ? 'B' : 'A') + ada.slice(11);
    const got = addCodes([], codesIn(`Hi,\n${bad}\n${grace}`), read);
    assert.deepEqual(got.refused.map((each) => [each.line, each.code]), [[2, bad]]);
    assert.deepEqual(got.rows.map((row) => row.code), [grace]);
  });

  test('the CSV has a line a student, and keeps a name that looks like a formula as text', () => {
    const read = (code, decoded) => rowOf(code, id, exercisesOf, decoded);
    const {rows} = addCodes([], codesIn([codeFor('=HYPERLINK("x")'), codeFor('Smith, Jo')].join('\n')), read);
    const lines = csvOf(rows, settings.count).split('\r\n');
    assert.equal(lines.length, 4);
    assert.match(lines[0], /^Student,Date,Right at the first try,At the second,Shown,Out of,Exercise 1,/);
    assert.ok(lines[1].startsWith('"\'=HYPERLINK(""x"")",2027-01-02,'), lines[1]);
    assert.ok(lines[2].startsWith('"Smith, Jo",2027-01-02,'), lines[2]);
    assert.equal(lines[3], '');
  });

  test('by the teacher\'s list: each listed student in its order and as it writes them, with no code yet where ' +
    'none came; names not on it after, marked; in the table and the CSV, with each code', () => {
    const read = (code, decoded) => rowOf(code, id, exercisesOf, decoded);
    const codes = [codeFor('Alan Turing'), codeFor('ADA LOVELACE'), codeFor('\u0130pek O\u2019Brien')];
    const {rows} = addCodes([], codesIn(codes.join('\n')), read);
    const listed = ['Ada Lovelace', 'Mary Somerville', 'ipek O\'Brien'];
    assert.deepEqual(byList(rows, listed).map(({name, row, onList}) => [name, row?.code ?? null, onList]), [
      ['Ada Lovelace', codes[1], true], ['Mary Somerville', null, true], ['ipek O\'Brien', codes[2], true],
      ['Alan Turing', codes[0], false]]);
    assert.deepEqual(byList(rows, []).map(({name, onList}) => [name, onList]),
      [['Alan Turing', true], ['ADA LOVELACE', true], ['\u0130pek O\u2019Brien', true]]);
    const lines = csvOf(rows, settings.count, listed).split('\r\n').map((line) => line.split(','));
    assert.deepEqual(lines[0].slice(-2), ['Result code', 'On the list']);
    assert.deepEqual(lines.slice(1, -1).map((line) => [line[0], line[line.length - 2], line[line.length - 1], line.length]), [
      ['Ada Lovelace', codes[1], 'yes', lines[0].length], ['Mary Somerville', '', 'yes', lines[0].length],
      ['ipek O\'Brien', codes[2], 'yes', lines[0].length], ['Alan Turing', codes[0], 'no', lines[0].length]]);
    assert.ok(lines[2].slice(1, -1).every((each) => each === ''), 'a student with no code has figures');
  });

  test('every first character a spreadsheet would take for a formula is kept as text; others are not touched', () => {
    const read = (code, decoded) => rowOf(code, id, exercisesOf, decoded);
    const cases = [['=1+2', '\'=1+2'], ['+44 20', '\'+44 20'], ['-Ada', '\'-Ada'], ['@Ada', '\'@Ada'],
      ['Ada-Lovelace', 'Ada-Lovelace'], ['O\'Brien', 'O\'Brien'], ['\u00c9mile', '\u00c9mile']];
    for (const [name, cell] of cases) {
      const {rows} = addCodes([], codesIn(codeFor(name)), read);
      assert.equal(csvOf(rows, settings.count).split('\r\n')[1].split(',')[0], cell, name);
    }
  });
});

describe('the class table as a spreadsheet', () => {
  // The zip's entries as a reader finds them: from the end record to the
  // central directory, and from each entry there to its local header.
  const entriesOf = (bytes) => {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const end = bytes.length - 22;
    assert.equal(view.getUint32(end, true), 0x06054b50, 'no end of the central directory');
    const entries = new Map();
    let at = view.getUint32(end + 16, true);
    for (let n = view.getUint16(end + 10, true); n > 0; n--) {
      assert.equal(view.getUint32(at, true), 0x02014b50, 'a central entry is not where the last one ends');
      const [crc, size, nameLength, local] = [view.getUint32(at + 16, true), view.getUint32(at + 24, true),
        view.getUint16(at + 28, true), view.getUint32(at + 42, true)];
      const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
      assert.equal(view.getUint32(local, true), 0x04034b50, `${name}: no local header at its offset`);
      const data = bytes.subarray(local + 30 + nameLength, local + 30 + nameLength + size);
      assert.equal(crc32(data), crc, `${name}: its check is not its data's`);
      entries.set(name, new TextDecoder().decode(data));
      at += 46 + nameLength;
    }
    return entries;
  };

  test('a zip of the parts a spreadsheet program opens, each where its directory says, its check right; ' +
    'counts as numbers, every text escaped as XML and what XML cannot hold replaced', () => {
    assert.equal(crc32(new TextEncoder().encode('123456789')), 0xcbf43926, 'CRC-32\'s own check value');
    const entries = entriesOf(xlsxOf([['Student', 'Out of'], ['Ann & <Bob> "B"', 12], ['Zo\u00eb\u0007\ud800', 0]],
      'Class ABC'));
    assert.deepEqual([...entries.keys()], ['[Content_Types].xml', '_rels/.rels', 'xl/workbook.xml',
      'xl/_rels/workbook.xml.rels', 'xl/styles.xml', 'xl/worksheets/sheet1.xml', 'xl/sharedStrings.xml']);
    const sheet = entries.get('xl/worksheets/sheet1.xml');
    assert.match(sheet, /<c r="B2"><v>12<\/v><\/c>/);
    assert.match(sheet, /<c r="B3"><v>0<\/v><\/c>/);
    assert.match(entries.get('xl/sharedStrings.xml'), /<t xml:space="preserve">Ann &amp; &lt;Bob&gt; &quot;B&quot;<\/t>/);
    assert.match(entries.get('xl/sharedStrings.xml'), /<t xml:space="preserve">Zo\u00eb\ufffd\ufffd<\/t>/);
    assert.match(entries.get('xl/workbook.xml'), /<sheet name="Class ABC"/);
  });
});

describe('a class saved to a file', () => {
  const teacher = teacherPartFrom(new Uint32Array([11, 22, 33]));
  const made = {...settings, seed: seedOf(teacher), teacher};
  const teach = classLinkTo('', made, 'teach');
  const saved = {teach, names: ['Ada Lovelace', 'Grace Hopper'], codes: [{code: 'A1B2', name: ''},
    {code: 'C3D4', name: 'Mary Somerville'}]};

  test('read back whole, with its class; anything else refused with why', () => {
    const text = classFileText(saved);
    assert.deepEqual(readClassFile(text), {saved, settings: made});
    const data = JSON.parse(text);
    const cases = [
      ['not JSON', text.slice(0, 40), /not even JSON/],
      ['another program\'s JSON', '{"notes": [1, 2]}', /not a class file of this page\.$/],
      ['null', 'null', /not a class file of this page\.$/],
      ['a newer page\'s', JSON.stringify({...data, version: 2}), /newer version/],
      ['a class address altered', JSON.stringify({...data, teach: teach.replace('count=4', 'count=40')}), /not whole/],
      ['a students\' link in place of the teacher\'s', JSON.stringify({...data, teach: classLinkTo('', made)}),
        /not whole/],
      ['a name that is no text', JSON.stringify({...data, names: ['Ada', 7]}), /not whole/],
      ['a code with no name', JSON.stringify({...data, codes: [{code: 'A1'}]}), /not whole/],
    ];
    for (const [what, given, why] of cases) {
      assert.match(readClassFile(given).error ?? '', why, what);
    }
  });

  test('taken in beside what the device keeps: the names it lacks after its own, the codes it lacks after its own', () => {
    const kept = {names: ['ADA LOVELACE', '', 'Alan Turing'], codes: [{code: 'C3D4', name: ''}, {code: 'E5F6', name: ''}]};
    assert.deepEqual(merged(kept, saved, plainName), {names: ['ADA LOVELACE', 'Alan Turing', 'Grace Hopper'],
      codes: [{code: 'C3D4', name: ''}, {code: 'E5F6', name: ''}, {code: 'A1B2', name: ''}]});
    assert.deepEqual(merged({names: [], codes: []}, saved, plainName), {names: saved.names, codes: saved.codes});
  });
});
