package vexa.zolva;

/** Callback of the network optimizer (slot 5). */
public abstract class ZlvNetworkCallback extends ZlvCallback {
}
