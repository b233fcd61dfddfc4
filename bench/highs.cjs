// Runs HiGHS from the npm package `highs` (a WebAssembly build, installed by
// bench/setup.sh's bench_highs) as the scripts of bench/ run the `highs`
// program, and prints its verdict in that program's words:
//
//   node bench/highs.cjs [--time_limit SECONDS] --model_file MODEL.lp
//
// The package reads LP files only (bench_highs_model writes one), at its
// default options but the time limit.  Prints "Model status : ..." and,
// with an objective, "Objective value : ..." and "Primal bound : ...", and
// "Solve seconds : cpu C wall W", the processor and elapsed time of the
// solve call alone, reading the file included, after an untimed warm-up on
// a model of two columns (the scripts take it for the run's time, see
// bench_highs_time: node's start, the loading of the WebAssembly module and
// the compiling of its code are no part of HiGHS); exit status 1 when the
// package fails to load or to solve.
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const options = {};
let file = null;
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--model_file') file = args[++i];
  else if (args[i] === '--time_limit') options.time_limit = Number(args[++i]);
  else { console.error('highs.cjs: unknown argument ' + args[i]); process.exit(2); }
}
if (!file) { console.error('highs.cjs: --model_file MODEL.lp is needed'); process.exit(2); }
const highsModule = process.env.HIGHS_MODULE ||
  path.join(process.env.HIGHS_NPM || 'build-bench/highs', 'node_modules', 'highs');
require(path.resolve(highsModule))().then(h => {
  // Untimed warm-up: the module compiles its WebAssembly code as the code
  // first runs, which no native program pays for.
  const warm = 'Maximize\n obj: x + 2 y\nSubject To\n c1: x + y <= 3.5\n c2: x - y >= -1.5\n' +
    'Bounds\n 0 <= x <= 4\n 0 <= y <= 4\n';
  h.solve(warm + 'General\n y\nEnd\n', {});
  h.solve(warm + 'End\n', {});
  const cpu = process.cpuUsage();
  const wall = performance.now();
  const r = h.solve(fs.readFileSync(file, 'utf8'), options);
  const used = process.cpuUsage(cpu);
  console.log('Solve seconds       : cpu ' + ((used.user + used.system) / 1e6).toFixed(3) +
              ' wall ' + ((performance.now() - wall) / 1000).toFixed(3));
  console.log('Model status        : ' + r.Status);
  if (typeof r.ObjectiveValue === 'number' && isFinite(r.ObjectiveValue)) {
    console.log('Objective value     : ' + r.ObjectiveValue);
    console.log('Primal bound        : ' + r.ObjectiveValue);
  }
}).catch(e => { console.log('Model status        : error: ' + e); process.exit(1); });
