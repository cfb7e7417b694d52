// The page's engine against the desktop's command line where the C libraries
// round differently: Emscripten's exp, log, pow, erf and log10 give another
// last bit than glibc's for some arguments, and a few scenarios carry that
// difference into their answers. Every text must be the same (what a user
// reads does not change) and every number within `ulps` units in the last
// place of the desktop's.
//   node engine_near_cli.mjs ENGINE.js SCENARIOS.jsonl CLI_ANSWERS.jsonl ULPS
import { createRequire } from 'module';
import { readFileSync } from 'fs';

const [enginePath, scenariosPath, answersPath, ulpsText] = process.argv.slice(2);
const ulps = Number(ulpsText);
const require = createRequire(import.meta.url);
const engine = await require(enginePath)();

const lines = readFileSync(scenariosPath, 'utf8').split('\n').filter((l) => l.length > 0);
const expected = readFileSync(answersPath, 'utf8').split('\n').filter((l) => l.length > 0);
if (lines.length !== expected.length) {
  console.error(`${lines.length} scenarios but ${expected.length} answers of solmet-cli batch`);
  process.exit(2);
}

// Units in the last place between two finite doubles of the same sign.
function ulpsApart(a, b) {
  const view = new DataView(new ArrayBuffer(8));
  const bits = (x) => {
    view.setFloat64(0, x);
    return view.getBigInt64(0);
  };
  const d = bits(a) - bits(b);
  return Number(d < 0n ? -d : d);
}

// Where the two answers part: a path and why, or null when they agree.
function parting(got, want, path) {
  if (typeof want === 'number' && typeof got === 'number') {
    if (got === want) return null;
    if (Math.sign(got) === Math.sign(want) && ulpsApart(got, want) <= ulps) return null;
    return `${path}: ${got} against ${want}`;
  }
  if (want !== null && typeof want === 'object') {
    if (got === null || typeof got !== 'object') return `${path}: not the same kind`;
    const keys = new Set([...Object.keys(want), ...Object.keys(got)]);
    for (const k of keys) {
      const why = parting(got[k], want[k], `${path}.${k}`);
      if (why) return why;
    }
    return null;
  }
  return got === want ? null : `${path}: ${JSON.stringify(got)} against ${JSON.stringify(want)}`;
}

let differ = 0;
for (let i = 0; i < lines.length; ++i) {
  const got = engine.answer(lines[i], false);
  const why = parting(JSON.parse(got), JSON.parse(expected[i]), 'answer');
  if (why) {
    ++differ;
    console.error(`scenario ${i + 1}: ${lines[i]}\n  ${why}`);
  }
}
console.log(
  `${lines.length - differ} of ${lines.length} answers within ${ulps} units in the last place ` +
    `of solmet-cli batch, every text the same`);
process.exit(differ === 0 ? 0 : 1);
