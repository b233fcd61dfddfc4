package vexa.zolva;

/** Callback of disjunctive cut generation (slot 9). */
public abstract class ZlvDisjunctiveCutCallback extends ZlvMIPCallback {
}
