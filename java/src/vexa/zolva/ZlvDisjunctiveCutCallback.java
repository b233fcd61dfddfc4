package vexa.zolva;

/** Callback of disjunctive cut generation (slot 9). */
public abstract class ZlvDisjunctiveCutCallback extends ZlvMIPCallback {
    /** How far the generator has come, between 0 and 1. */
    protected native double getProgress();
}
