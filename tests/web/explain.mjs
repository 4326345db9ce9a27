// A finished sheet's explanation (details.explain), read through a tab and
// checked against the test's own arithmetic, in BigInt: the program's
// figures are worked again here from the three numbers alone, never read
// from the sheet or from the page's own reckoning.
import assert from 'node:assert/strict';

// The explanation that follows a sheet (#transcript, or the n-th earlier
// sheet): null where there is none, else its steps, answer and state.
export function readExplanation(tab, where = '#transcript') {
  return tab.evaluate((selector) => {
    const sheet = document.querySelector(selector);
    const details = selector === '#transcript' ? sheet.nextElementSibling : sheet?.querySelector('.explain');
    if (!details || !details.matches('details.explain')) {
      return null;
    }
    return {
      open: details.open,
      name: details.querySelector('summary').textContent,
      steps: [...details.querySelectorAll('.step')].map((step) => ({
        line: step.dataset.line,
        text: step.textContent,
        wrong: step.classList.contains('wrong'),
        kind: ['picked', 'needed', 'unused'].filter((kind) => step.classList.contains(kind)),
        eqs: [...step.querySelectorAll('.eq')].map((eq) => eq.textContent),
      })),
      answer: details.querySelector('.answer')?.textContent ?? null,
      answerEqs: [...details.querySelectorAll('.answer .eq')].map((eq) => eq.textContent),
      words: details.textContent.split(/\s+/).filter((word) => word !== '').length,
      wrong: details.querySelectorAll('.wrong').length,
    };
  }, where);
}

// The remainder with the sign of the number divided, as the program's
// (and C's) is: BigInt's remainder is that one.
function rem(n, mod) {
  return n % mod;
}

// What the program works for number, power and mod: the binary digits,
// the eight rows (the number, then each square reduced) and the product
// lines' factors, each line the factors it lists; and the residue,
// worked directly.
export function worked(number, power, mod) {
  const n = BigInt(number);
  const m = BigInt(mod);
  const rows = [n];
  for (let k = 1; k < 8; k++) {
    rows.push(rem(rows[k - 1] * rows[k - 1], m));
  }
  const picked = [];
  for (let k = 0; k < 8; k++) {
    if ((power >> k) & 1) {
      picked.push(k);
    }
  }
  // The chain: the picked rows (for power 0, the empty product 1), then
  // the first two multiplied and reduced, until a product needs no
  // reducing; a single picked row of 0 has no line at all.
  const lines = [];
  let factors = picked.length === 0 ? [1n] : picked.map((k) => rows[k]);
  if (!(factors.length === 1 && factors[0] === 0n)) {
    for (;;) {
      lines.push(factors);
      const product = factors.length === 1 ? factors[0] : factors[0] * factors[1];
      const rest = factors.slice(factors.length === 1 ? 1 : 2);
      if (rest.length === 0 && rem(product, m) === product) {
        break;
      }
      factors = [rem(product, m), ...rest];
    }
  }
  const size = m < 0n ? -m : m;
  let residue = 1n % size;
  for (let i = 0; i < power; i++) {
    residue = residue * ((n < 0n ? -n : n) % size) % size;
  }
  if (n < 0n && power % 2 === 1) {
    residue = -residue;
  }
  return {rows, picked, lines, residue, size};
}

// A figure in a product or a power, as a reader writes it: a negative one
// in brackets.
function factor(n) {
  return n < 0n ? `(${n})` : `${n}`;
}

function power(n, p) {
  return `${factor(n)}^${p}`;
}

// The division n by m as the sheet's remainders take it, in the form that
// can be checked by hand: n = q × m + r, q truncated toward zero.
function division(n, m) {
  const q = n / m;
  const r = n % m;
  assert.equal(q * m + r, n);
  return `${n} = ${q} \u00d7 ${factor(m)} ${r < 0n ? `\u2212 ${-r}` : `+ ${r}`}`;
}

// Checks the explanation of the sheet worked on input (three numbers in
// plain digits on one line) against the sheet's own lines (out, the native
// program's standard output) and the test's arithmetic: every quotient and
// remainder, the power each row and each product line stands for, which
// rows are picked, needed and unused, and the answer in both its forms.
export function checkExplanation(explained, input, out) {
  const [number, power_, mod] = input.trim().split(/\s+/);
  const n = BigInt(number);
  const p = Number(power_);
  const m = BigInt(mod);
  const w = worked(number, p, mod);
  const name = `the explanation of ${input.trim()}`;
  assert.ok(explained, `${name}: there is none`);
  assert.equal(explained.open, false, `${name}: it is not closed at first`);
  assert.equal(explained.wrong, 0, `${name}: it says the sheet disagrees with its arithmetic:\n` +
    explained.steps.filter((s) => s.wrong).map((s) => s.text).join('\n'));
  // The lines it explains: the binary line, the table's rows and the
  // product lines, each as the sheet shows it.
  const lines = out.split('\n');
  const binary = lines.findIndex((line) => /Your power in binary is: [01]{8}$/.test(line));
  const credit = lines.indexOf('Quenby Tallowmere');
  const table = lines.slice(binary + 1, credit).filter((line) => line !== '');
  assert.deepEqual(explained.steps.slice(1).map((s) => s.line), table, `${name}: the lines it explains`);
  assert.match(explained.steps[0].line, /Your power in binary is: [01]{8}$/, `${name}: the binary line`);
  assert.equal(explained.steps.length, 1 + 8 + w.lines.length, `${name}: one step for each line`);
  const has = (step, eq, what) => assert.ok(step.eqs.includes(eq),
    `${name}: ${what} lacks "${eq}": ${JSON.stringify(step.eqs)} in "${step.text}"`);

  // The binary line: the power as the sum of the picked powers, the
  // number's power as the product of the picked rows' powers.
  const [bin, ...rest] = explained.steps;
  const high = [...w.picked].reverse();
  if (w.picked.length === 0) {
    has(bin, '0^0 = 1', 'the binary line');
  } else if (w.picked.length === 1) {
    has(bin, power(n, p), 'the binary line');
  } else {
    has(bin, `${p} = ${high.map((k) => String(1n << BigInt(k))).join(' + ')}`, 'the binary line');
    has(bin, `${power(n, p)} = ${high.map((k) => power(n, 1n << BigInt(k))).join(' \u00d7 ')}`, 'the binary line');
  }

  // Each row: what it is to the power, its power, and its square's
  // quotient and remainder.
  const rows = rest.slice(0, 8);
  const last = w.picked.length === 0 ? -1 : w.picked.at(-1);
  for (let k = 0; k < 8; k++) {
    const kind = w.picked.includes(k) ? 'picked' : k < last ? 'needed' : 'unused';
    assert.deepEqual(rows[k].kind, [kind], `${name}: row ${k + 1} is ${kind}`);
    if (kind === 'unused') {
      continue;
    }
    has(rows[k], power(n, 1n << BigInt(k)), `row ${k + 1}`);
    if (k === 0) {
      if (rem(n, m) !== n) {
        has(rows[0], division(n, m), 'row 1');
      }
    } else {
      const base = w.rows[k - 1];
      has(rows[k], `${factor(base)}^2 = ${division(base * base, m)}`, `row ${k + 1}`);
    }
  }
  // The unused rows, after the last picked one, together take fewer words
  // than one picked row's step.
  const wordsOf = (text) => text.split(/\s+/).filter((word) => word !== '').length;
  const unusedWords = rows.filter((row) => row.kind[0] === 'unused')
    .reduce((sum, row) => sum + wordsOf(row.text) - wordsOf(row.line), 0);
  for (const k of w.picked) {
    assert.ok(unusedWords < wordsOf(rows[k].text) - wordsOf(rows[k].line),
      `${name}: the unused rows take ${unusedWords} words, row ${k + 1} fewer`);
  }

  // Each product line: its quotient and remainder, and the power that the
  // product reaches.
  const chain = rest.slice(8);
  let reached = 0n;
  w.lines.forEach((factors, i) => {
    if (w.picked.length > 0) {
      reached += i === 0 ? 1n << BigInt(w.picked[0]) : 0n;
    }
    if (factors.length > 1) {
      reached += 1n << BigInt(w.picked[i + 1]);
      has(chain[i], `${factors[0]} \u00d7 ${factor(factors[1])} = ${division(factors[0] * factors[1], m)}`,
        `product line ${i + 1}`);
      has(chain[i], power(n, reached), `product line ${i + 1}`);
    } else if (i < w.lines.length - 1) {
      has(chain[i], division(factors[0], m), `product line ${i + 1}`);
    }
    if (i > 0 || factors.length === 1) {
      assert.ok(chain[i].text.includes(power(n, w.picked.length === 0 ? 0n : reached)) ||
        chain[i].text.includes('to the power 0'), `${name}: product line ${i + 1} names no power: "${chain[i].text}"`);
    }
  });

  // The answer in the sheet's form, its form from 0 up where it is
  // negative, and with a negative mod what tools that take the mod's sign
  // give.
  const answer = `${number} to the power ${p} modulo ${m} is ${w.residue}`;
  assert.ok(explained.answer?.includes(answer), `${name}: the answer "${explained.answer}" lacks "${answer}"`);
  assert.deepEqual(explained.answerEqs, w.residue < 0n ? [`${w.residue} + ${w.size} = ${w.residue + w.size}`] : [],
    `${name}: the answer's form from 0 up: "${explained.answer}"`);
  if (m < 0n) {
    const theirs = w.residue > 0n ? w.residue - w.size : w.residue;
    assert.match(explained.answer, new RegExp(`Python.*give[^.]* ${theirs}( here too)?\\.$`),
      `${name}: what Python's % gives, ${theirs}: "${explained.answer}"`);
  }
  if (w.lines.length === 0) {
    const row = w.picked[0] + 1;
    assert.ok(explained.answer.includes(`row ${row}`), `${name}: the answer "${explained.answer}" does not name the picked row ${row}`);
  }
}
