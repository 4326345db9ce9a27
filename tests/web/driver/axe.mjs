// axe-core's accessibility check on the page as it stands, in any tab of
// engines.mjs: the one copy of it that the suites run.
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';

let source = null;

// axe's violations, each "rule: where" (the elements' selectors).
export async function axeViolations(tab) {
  if (!await tab.evaluate(() => typeof window.axe === 'object')) {
    source ??= readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
    await tab.inject(source);
  }
  return tab.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}
