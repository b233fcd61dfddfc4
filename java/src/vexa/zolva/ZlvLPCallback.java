package vexa.zolva;

/** Callback of the simplex, barrier, crossover and presolve (slots 0 to 4). */
public abstract class ZlvLPCallback extends ZlvCallback {
}
